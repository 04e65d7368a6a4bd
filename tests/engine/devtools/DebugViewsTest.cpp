/*
 * Drives the debug views of a test world and checks what they hand on: line vertices at the render
 * device, and notes and labels on each view's canvas. A recording device is put into the render
 * system before any step, so a test switches a view on by name, steps the world and then reads the
 * lines of the last frame. The recorded lines belong to that one frame, so they have to be read
 * before the next step replaces them.
 */
#include "engine/devtools/DebugViews.h"

#include "engine/camera/CameraBrain.h"
#include "engine/camera/CameraView.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/devtools/EngineDebugViews.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Keeps the line vertices of the last frame drawn.
class LineDevice final : public NullRenderDevice {
public:
    // Clearing here keeps the record to one frame; without it the exact counts after Step(2) or a
    // later Step would add up over frames.
    void BeginFrame(glm::ivec2) override { lines.clear(); }
    // Appends, because a frame may deliver its lines in more than one call. The vertices are
    // copied out of the span, so they can still be read after the step. Two vertices in a row make
    // one segment.
    void DrawLines(std::span<const DynamicVertex> vertices) override {
        lines.insert(lines.end(), vertices.begin(), vertices.end());
    }
    std::vector<DynamicVertex> lines;
};

class DebugViewsTest : public testing::Test {
protected:
    // Rendering is asked for because the tests read what reaches the device during Step.
    DebugViewsTest() : world_(TestWorldOptions{.renderFrames = true}) {
        world_.Input().SetScreenSize({540, 960});
        auto device = std::make_unique<LineDevice>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty. The
        // render system owns the device from then on, and device_ only looks at it.
        device_ = device.get();
        world_.Service<RenderSystem>().SetDevice(std::move(device));
        SceneObject& eye = world_.CreateObject("Eye");
        eye.AddComponent<Camera>();
        eye.GetTransform().SetPosition({0.f, 2.f, -10.f});
        views_ = &world_.Service<DebugViews>();
    }

    // Looks for a line vertex within 0.001 of the point whose four colour channels also match
    // within 0.001. Only the ends of segments are compared, so a point in the middle of an edge is
    // not found.
    bool DrewPoint(const glm::vec3& p, const Color& color) const {
        return std::any_of(device_->lines.begin(), device_->lines.end(), [&](const DynamicVertex& v) {
            return glm::distance(v.position, p) < 1e-3f && glm::distance(v.color, color.ToVec4()) < 1e-3f;
        });
    }

    // Owns what the two pointers below refer to; they must not be used once it is gone.
    TestWorld world_;
    LineDevice* device_ = nullptr;
    DebugViews* views_ = nullptr;
};

TEST_F(DebugViewsTest, EveryWorldHasTheEngineViewsSwitchedOffAndDrawsOnlyThoseSwitchedOn) {
    for (const char* name : {kCollidersView, kContactsView, kCameraViewsView}) {
        ASSERT_NE(views_->Find(name), nullptr) << name;
        EXPECT_FALSE(views_->IsEnabled(name)) << name;
    }
    // With a collider in the world, the empty result below comes from the switch and not from an
    // empty scene.
    SceneObject& box = world_.CreateObject("Box");
    box.AddComponent<BoxCollider>();
    world_.Step(2);
    EXPECT_TRUE(device_->lines.empty()) << "nothing is drawn while every view is off";

    ASSERT_TRUE(views_->SetEnabled(kCollidersView, true));
    world_.Step(1);
    // Twelve edges of two vertices each make 24; the exact count also shows that no other view
    // drew.
    EXPECT_EQ(device_->lines.size(), 24u) << "a box is its twelve edges";
    EXPECT_FALSE(views_->SetEnabled("No such view", true));

    views_->SetEnabled(kCollidersView, false);
    // A further frame is needed before the check: its start empties the record, and the view that
    // is now off adds nothing to it.
    world_.Step(1);
    EXPECT_TRUE(device_->lines.empty()) << "the lines last one frame";
}

TEST_F(DebugViewsTest, CollidersAreDrawnWhereTheyAreInTheColourOfTheirLayerTriggersPaler) {
    SceneObject& crate = world_.CreateObject("Crate");
    crate.SetLayer(3);
    crate.GetTransform().SetPosition({1.f, 2.f, 3.f});
    crate.GetTransform().SetLocalScale({2.f, 1.f, 1.f});
    // Scaled by (2, 1, 1) the box measures 2 by 2 by 4, so around (1, 2, 3) its corners run from
    // (0, 1, 1) to (2, 3, 5).
    crate.AddComponent<BoxCollider>().SetSize({1.f, 2.f, 4.f});
    SceneObject& zone = world_.CreateObject("Zone");
    zone.SetLayer(3);
    SphereCollider& sphere = zone.AddComponent<SphereCollider>();
    sphere.SetIsTrigger(true);
    sphere.SetRadius(0.5f);
    // A kinematic body is not moved by gravity, so the sphere is still centred on the origin after
    // the step and its rim meets +x at 0.5.
    zone.AddComponent<RigidBody>().SetIsKinematic(true);
    views_->SetEnabled(kCollidersView, true);
    world_.Step(1);

    const Color solid = DebugLayerColor(3, false), trigger = DebugLayerColor(3, true);
    // Both colliders are on layer 3, so the two colours can differ only through the trigger flag.
    EXPECT_NE(solid, trigger);
    EXPECT_NE(solid, DebugLayerColor(4, false)) << "layers are told apart";
    // The box's corners: half its size times the object's scale on each side of the centre.
    EXPECT_TRUE(DrewPoint({1.f + 1.f, 2.f + 1.f, 3.f + 2.f}, solid));
    EXPECT_TRUE(DrewPoint({1.f - 1.f, 2.f - 1.f, 3.f - 2.f}, solid));
    EXPECT_TRUE(DrewPoint({0.5f, 0.f, 0.f}, trigger)) << "the trigger sphere's rim through +x";
    const DebugView& view = *views_->Find(kCollidersView);
    ASSERT_EQ(view.canvas.Notes().size(), 1u) << "one line per layer";
    EXPECT_NE(view.canvas.Notes()[0].find("1 solid, 1 trigger"), std::string::npos) << view.canvas.Notes()[0];
}

TEST_F(DebugViewsTest, ContactsOfTheLastStepShowWhereABodyRestsWithTheNormalUp) {
    SceneObject& ground = world_.CreateObject("Ground");
    ground.AddComponent<BoxCollider>().SetSize({10.f, 1.f, 10.f});
    SceneObject& ball = world_.CreateObject("Ball");
    // The ground's top face is at y = 0.5, half its height of 1, and the ball's lowest point
    // starts at 1 - 0.5 = 0.5. It therefore begins in touch and has 60 steps to settle before the
    // contacts are read.
    ball.GetTransform().SetPosition({0.f, 1.f, 0.f});
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    ball.AddComponent<RigidBody>();
    views_->SetEnabled(kContactsView, true);
    world_.Step(60);

    const DebugView& view = *views_->Find(kContactsView);
    ASSERT_FALSE(device_->lines.empty());
    // Every normal segment starts at a contact on the ground's top face and points up.
    bool normalUp = false;
    // Walks the vertices two at a time, one segment per turn; the i + 1 test also keeps an empty
    // or odd list in range.
    for (size_t i = 0; i + 1 < device_->lines.size(); i += 2) {
        const glm::vec3 a = device_->lines[i].position, b = device_->lines[i + 1].position;
        // The start may be 0.05 off the face, since a resting body can sink in a little. One
        // segment that rises by more than 0.3 is enough, so other lines the view draws do no harm.
        if (std::abs(a.y - 0.5f) < 0.05f && b.y - a.y > 0.3f)
            normalUp = true;
    }
    EXPECT_TRUE(normalUp);
    ASSERT_FALSE(view.canvas.Notes().empty());
    // rfind with position 0 matches at the very start only, so this rejects "0 contact..." but
    // would accept "10 contacts".
    EXPECT_EQ(view.canvas.Notes()[0].rfind("0 contact", 0), std::string::npos) << view.canvas.Notes()[0];
}

TEST_F(DebugViewsTest, CameraViewsAreListedByPriorityAndTheLiveOneIsMarked) {
    world_.FindFirst<Camera>()->Owner().GetTransform().SetPosition({0.f, 0.f, 0.f});
    world_.FindFirst<Camera>()->Owner().AddComponent<CameraBrain>();
    CameraView& wide = world_.Add<CameraView>("Wide");
    wide.Priority = 5;
    wide.GetTransform().SetPosition({5.f, 3.f, 0.f});
    CameraView& aim = world_.Add<CameraView>("Aim");
    aim.Priority = 20;
    views_->SetEnabled(kCameraViewsView, true);
    world_.Step(2);

    // The reference is kept across the later step, so the second look at the notes shows the
    // canvas as that step refilled it.
    const DebugView& view = *views_->Find(kCameraViewsView);
    // Aim comes first by its higher priority, 20 against 5, although Wide was created before it.
    EXPECT_EQ(view.canvas.Notes(), (std::vector<std::string>{"Aim (20) live", "Wide (5)"}));
    // The camera sits at the live view, which it cannot see: only the other one is drawn.
    ASSERT_EQ(view.canvas.Labels().size(), 1u);
    EXPECT_EQ(view.canvas.Labels()[0].text, "Wide (5)");
    EXPECT_EQ(device_->lines.size(), 16u) << "a frustum of eight edges";

    // Wide has to take over as the live view and Aim has to leave the list, both within a single
    // step.
    aim.Owner().SetActive(false);
    world_.Step(1);
    EXPECT_EQ(view.canvas.Notes(), (std::vector<std::string>{"Wide (5) live"}));
}

TEST_F(DebugViewsTest, AViewAddedTwiceKeepsItsSwitchAndOneThatThrowsIsSwitchedOffWithOneError) {
    int drawn = 0;
    views_->Add("Mine", [&](World&, DebugViewCanvas& canvas) {
        ++drawn;
        canvas.Line({0, 0, 0}, {1, 0, 0}, Color::White());
    });
    views_->SetEnabled("Mine", true);
    // Adding under a name already in use swaps the drawing function but leaves the switch on, so
    // no second SetEnabled is needed.
    views_->Add("Mine", [&](World&, DebugViewCanvas&) { throw std::runtime_error("no target"); });
    EXPECT_TRUE(views_->IsEnabled("Mine"));

    std::vector<std::string> errors;
    const int listener = Log::AddListener([&](const LogEntry& e) {
        if (e.level == LogLevel::Error)
            errors.push_back(e.message);
    });
    // Three steps would log three errors if the view stayed on; the single one shows that the
    // first throw switched it off.
    world_.Step(3);
    // The listener writes to a local vector, so it is removed before the ASSERT below, which could
    // leave the test early.
    Log::RemoveListener(listener);
    EXPECT_EQ(drawn, 0) << "the second drawing replaced the first";
    EXPECT_FALSE(views_->IsEnabled("Mine"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Mine'"), std::string::npos);
    EXPECT_NE(errors[0].find("no target"), std::string::npos);
}

} // namespace
} // namespace engine
