/*
 * Loads the panel controller from the game's content and checks the scale and alpha it gives a
 * panel while opening and closing. Sample sets a state to a chosen normalised time, poses once and
 * stops, so a check reads one exact moment rather than the result of running frames. The
 * controller must also work on an object that has no CanvasGroup, without a warning or error in
 * the log.
 */
#include "CanvasGroupStandIn.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace paneltest {

using animationtest::CanvasGroup;

constexpr const char* kPath = "ZelPanels/Animators/Default Panel Controller";

// Samples the way the panel engine does: play at a normalised time, update, stop.
void Sample(Animator& animator, const char* state, float t) {
    animator.Play(state, animator.GetLayerIndex("Panel"), t);
    // The update straight after a jump poses at t without adding the step, so the 1/60 s does not
    // shift the result.
    animator.Update(1.f / 60.f);
    animator.Stop();
}

TEST(DefaultPanelControllerTest, ScalesAndFadesPanelsOpenAndClosed) {
    TestWorld world; // the game's content
    // Captures from before the load, so errors logged while loading count as well.
    LogCapture log;
    auto controller = Assets::Load<AnimatorController>(kPath);
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);

    SceneObject& panel = world.CreateObject("Panel");
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Animator& animator = panel.AddComponent<Animator>();
    animator.SetController(controller);
    EXPECT_EQ(animator.GetLayerIndex("Panel"), 0);
    ASSERT_NE(animator.FindClip("PanelOpened"), nullptr);
    ASSERT_NE(animator.FindClip("PanelClosed"), nullptr);
    EXPECT_GT(animator.FindClip("PanelOpened")->Duration(), 0.1f);
    EXPECT_GT(animator.FindClip("PanelClosed")->Duration(), 0.1f);

    struct Case {
        const char* state;
        float t;
        float scale;
        float alpha;
    };
    // Open: from a little small and clear to full size and opaque; close: back to clear, a little small.
    const Case cases[] = {
        {"PanelOpened", 0.f, 0.85f, 0.f},
        {"PanelOpened", 1.f, 1.f, 1.f},
        {"PanelClosed", 0.f, 1.f, 1.f},
        {"PanelClosed", 1.f, 0.9f, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.state) + " at " + std::to_string(c.t));
        Sample(animator, c.state, c.t);
        EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().x, c.scale);
        EXPECT_FLOAT_EQ(panel.GetTransform().LocalScale().y, c.scale);
        EXPECT_EQ(panel.GetTransform().LocalScale().z, 1.f);
        EXPECT_FLOAT_EQ(group.alpha, c.alpha);
    }

    // Starts below the range of alpha so that the first of the 21 samples passes; after that a
    // sample is compared with the one before it, 0.05 earlier.
    float previousAlpha = -1.f;
    for (int i = 0; i <= 20; ++i) {
        Sample(animator, "PanelOpened", i / 20.f);
        EXPECT_GE(group.alpha, previousAlpha) << "the fade in never dips";
        EXPECT_LE(panel.GetTransform().LocalScale().x, 1.031f) << "a small overshoot at most";
        previousAlpha = group.alpha;
    }

    Sample(animator, "PanelOpened", 0.5f);
    const glm::vec3 held = panel.GetTransform().LocalScale();
    // Half a second of frames would advance an animator that was still playing.
    world.Step(30);
    EXPECT_EQ(panel.GetTransform().LocalScale(), held) << "stopped after sampling, the frame loop leaves it";
}

TEST(DefaultPanelControllerTest, WorksOnAnObjectWithoutAGroup) {
    TestWorld world;
    LogCapture log;
    SceneObject& plain = world.CreateObject("Plain");
    Animator& animator = plain.AddComponent<Animator>();
    animator.SetController(Assets::Load<AnimatorController>(kPath));
    // The alpha curve finds no component here; scale still reaches 0.9, and the missing target is
    // no cause for a warning.
    Sample(animator, "PanelClosed", 1.f);
    EXPECT_FLOAT_EQ(plain.GetTransform().LocalScale().x, 0.9f);
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0u);
}

} // namespace paneltest
} // namespace engine
