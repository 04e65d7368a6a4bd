/*
 * Checks the easing curves twice against one table, first as a plain function of progress and then
 * through a tween driven by the frame loop, and checks which easing a tween gets when none is
 * chosen. A row added to the table is covered by both curve tests. Tweens are made by static calls
 * that take no world but belong to the TestWorld alive at that moment, so the world has to be
 * created first.
 */
#include "engine/tween/Ease.h"

#include "engine/platform/TestWorld.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// The eased value at a quarter, half and three quarters of the progress. An Out curve mirrors its
// In curve: OutQuad at 0.25 is 1 - 0.5625 = 0.4375, where 0.5625 is InQuad at 0.75.
struct EaseCase {
    Ease ease;
    float at25, at50, at75; // reference values of the standard curves
};

// Back overshoots by s = 1.70158 (2.5949095 in-out); elastic has a period of 0.3.
const EaseCase kEases[] = {
    {Ease::Linear, 0.25f, 0.5f, 0.75f},
    {Ease::InQuad, 0.0625f, 0.25f, 0.5625f},
    {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f},
    {Ease::InOutQuad, 0.125f, 0.5f, 0.875f},
    {Ease::InCubic, 0.015625f, 0.125f, 0.421875f},
    {Ease::OutCubic, 0.578125f, 0.875f, 0.984375f},
    {Ease::InOutCubic, 0.0625f, 0.5f, 0.9375f},
    {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
    {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},
    {Ease::InOutBack, -0.0996818f, 0.5f, 1.0996818f},
    {Ease::InElastic, -0.0055243f, -0.015625f, 0.0883883f},
    {Ease::OutElastic, 0.9116117f, 1.015625f, 1.0055243f},
    {Ease::InOutElastic, -0.0078125f, 0.5f, 1.0078125f},
};

TEST(EaseTest, EveryEasingHitsItsReferenceValuesAndEndsExactly) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, so that a finished tween lands on its end value and not
        // close to it.
        EXPECT_EQ(EaseValue(c.ease, 0.f), 0.f);
        EXPECT_EQ(EaseValue(c.ease, 1.f), 1.f);
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.f) << "progress is clamped";
        EXPECT_EQ(EaseValue(c.ease, 1.5f), 1.f);
        EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5f);
        EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5f);
    }
}

// The same values through the frame loop: a one-second tween from 10 to 20 read every quarter second.
TEST(EaseTest, TweenValuesAtChosenTimesFollowTheirEasing) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(static_cast<int>(c.ease));
        TestWorld world; // 60 frames per second
        // Lies outside 10 to 20, so a write before the first step would be noticed.
        float value = -1.f;
        auto tween = Tweens::To<float>(10.f, 20.f, 1.f, [&](const float& v) { value = v; });
        tween->SetEase(c.ease);
        EXPECT_EQ(value, -1.f) << "nothing is written before the first advance";
        // 15 frames are 0.25 s. With InQuad the value is then 10 + 10 * 0.0625 = 10.625.
        world.Step(15);
        EXPECT_NEAR(value, 10.f + 10.f * c.at25, 1e-4f);
        world.Step(15);
        EXPECT_NEAR(value, 10.f + 10.f * c.at50, 1e-4f);
        world.Step(15);
        EXPECT_NEAR(value, 10.f + 10.f * c.at75, 1e-4f);
        world.Step(15);
        EXPECT_EQ(value, 20.f);
        EXPECT_TRUE(tween->IsComplete());
    }
}

TEST(EaseTest, TweensWithoutAnEasingTakeTheWorldDefaultOutQuad) {
    {
        // The block ends this world before the next one is created, so the changed default could
        // only survive outside the world.
        TestWorld world;
        EXPECT_EQ(Tweens::To<float>(0.f, 1.f, 1.f, nullptr)->GetEase(), Ease::OutQuad);
        world.Service<TweenSystem>().SetDefaultEase(Ease::Linear);
        EXPECT_EQ(Tweens::To<float>(0.f, 1.f, 1.f, nullptr)->GetEase(), Ease::Linear);
    }
    TestWorld fresh;
    EXPECT_EQ(Tweens::To<float>(0.f, 1.f, 1.f, nullptr)->GetEase(), Ease::OutQuad)
        << "the default is per World";
}

} // namespace
} // namespace engine
