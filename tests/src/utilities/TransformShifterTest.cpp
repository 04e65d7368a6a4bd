/*
 * Drives the components that shift a transform by a random amount, and one that keeps rotating it,
 * through a simulated world. A shifter acts when its object is activated, on its first frame, or
 * both, so the tests read the transform right after activation and again after stepping the world.
 * Ranges with equal ends make the random draw exact; the scale test draws from real ranges under
 * fixed seeds and checks only bounds and equality between axes.
 */
#include "engine/core/Random.h"
#include "engine/platform/TestWorld.h"
#include "src/utilities/RotateObject.h"
#include "src/utilities/TransformPRSShifter.h"
#include "src/utilities/TransformPositionShifter.h"
#include "src/utilities/TransformRotationShifter.h"
#include "src/utilities/TransformScaleShifter.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace arcade;

namespace {

// Adds a shifter of type T to an inactive object, lets `setup` configure it, then activates the object.
template <class T, class Setup> T& AddShifter(engine::TestWorld& world, SceneObject& object, Setup setup) {
    // The object is off while the component is added and configured, so that the shift made on
    // activation already sees the range and flags set by `setup`.
    object.SetActive(false);
    T& shifter = object.AddComponent<T>();
    setup(shifter);
    object.SetActive(true);
    // With the default flags the shifter removes itself after shifting, so a caller that looks at
    // it later should hold a Ref and not this reference.
    return shifter;
}

TEST(TransformShifter, ShiftsAtCreationAndOnTheFirstFrameAsItsFlagsSay) {
    const struct {
        bool awake, start, autoDestroy;
        float afterCreate, afterFirstFrame;
        bool remains;
    } cases[] = {
        {true, true, true, 1.f, 1.f, false},   // the defaults: once, gone before its first frame
        {true, true, false, 1.f, 2.f, true},   // kept: shifted twice
        {false, true, true, 0.f, 1.f, false},  // only on the first frame
        {false, false, true, 0.f, 0.f, true},  // never
    };
    for (const auto& c : cases) {
        engine::TestWorld world;
        SceneObject& object = world.CreateObject("Rock");
        Ref<TransformPositionShifter> shifter(&AddShifter<TransformPositionShifter>(world, object, [&](auto& s) {
            // Both ends are equal, so each shift adds exactly 1 to x and the position counts the
            // shifts made so far.
            s.range = RangeVector3({1, 0, 0}, {1, 0, 0});
            s.shiftOnAwake = c.awake;
            s.shiftOnStart = c.start;
            s.autoDestroyOnshift = c.autoDestroy;
        }));
        EXPECT_FLOAT_EQ(object.GetTransform().Position().x, c.afterCreate) << c.awake << c.start << c.autoDestroy;
        // The second frame shows that the first-frame shift is not repeated: the kept shifter goes
        // from 1 to 2 and stays there.
        world.Step(2);
        EXPECT_FLOAT_EQ(object.GetTransform().Position().x, c.afterFirstFrame) << c.awake << c.start << c.autoDestroy;
        // The Ref turns false once the component is destroyed, which makes it usable here where a
        // plain reference would not be.
        EXPECT_EQ(static_cast<bool>(shifter), c.remains);
        EXPECT_FALSE(object.IsDestroyed()) << "only the component goes";
    }
}

TEST(TransformShifter, AZeroPositionRangeLeavesTheObjectInPlace) {
    engine::TestWorld world;
    SceneObject& object = world.CreateObject("Rock");
    object.GetTransform().SetPosition({2, 3, 4});
    // The empty setup leaves the range at its default. The shifter still counts as done and
    // removes itself, although nothing moved.
    AddShifter<TransformPositionShifter>(world, object, [](auto&) {});
    world.Step(1);
    EXPECT_EQ(object.GetTransform().Position(), glm::vec3(2, 3, 4));
    EXPECT_EQ(object.GetComponent<TransformPositionShifter>(), nullptr);
}

TEST(TransformShifter, PositionInLocalOrWorldSpace) {
    engine::TestWorld world;
    SceneObject& parent = world.CreateObject("Parent");
    // The scaled parent tells the two spaces apart: one unit along local y comes out as 2 in the
    // world, while a world shift stays 1.
    parent.GetTransform().SetLocalScale({2, 2, 2});
    for (bool local : {true, false}) {
        SceneObject& object = world.CreateObject("Rock", &parent);
        AddShifter<TransformPositionShifter>(world, object, [&](auto& s) {
            s.range = RangeVector3({0, 1, 0}, {0, 1, 0});
            s.local = local;
        });
        EXPECT_FLOAT_EQ(object.GetTransform().Position().y, local ? 2.f : 1.f) << local;
    }
}

TEST(TransformShifter, RotationTurnsInItsSpace) {
    engine::TestWorld world;
    // Turns about z and y do not commute, so the two multiplication orders below give different
    // results and a mixed-up space is caught.
    const glm::quat start = Transform::FromEuler({0, 0, 90});
    const glm::quat turn = Transform::FromEuler({0, 90, 0});
    for (Space space : {Space::Self, Space::World}) {
        SceneObject& tree = world.CreateObject("Tree");
        tree.GetTransform().SetRotation(start);
        AddShifter<TransformRotationShifter>(world, tree, [&](auto& s) {
            s.range = RangeVector3({0, 90, 0}, {0, 90, 0});
            s.space = space;
        });
        const glm::quat expected = space == Space::Self ? start * turn : turn * start;
        // A quaternion and its negative stand for the same rotation, so the absolute dot product
        // is compared with 1 instead of the components.
        EXPECT_NEAR(std::abs(glm::dot(tree.GetTransform().Rotation(), expected)), 1.f, 1e-5f)
            << static_cast<int>(space);
    }
}

TEST(TransformShifter, UniformScaleAddsOneFractionToEveryAxis) {
    for (int seed = 1; seed <= 5; ++seed) {
        // A fixed seed makes the draws repeatable, so the inequality checked below cannot fail on
        // one run and pass on the next.
        Random::InitState(seed);
        engine::TestWorld world;
        SceneObject& uniform = world.CreateObject("Uniform");
        AddShifter<TransformScaleShifter>(world, uniform, [](auto& s) {
            s.range = RangeVector3({0, 0, 0}, {1, 1, 1});
        });
        const glm::vec3 scale = uniform.GetTransform().LocalScale();
        EXPECT_FLOAT_EQ(scale.x, scale.y);
        EXPECT_FLOAT_EQ(scale.y, scale.z);
        // The drawn fraction from 0 to 1 is added to the starting scale of 1.
        EXPECT_TRUE(scale.x >= 1.f && scale.x <= 2.f);

        SceneObject& free = world.CreateObject("Free");
        AddShifter<TransformScaleShifter>(world, free, [](auto& s) {
            s.range = RangeVector3({0, 0, 0}, {1, 1, 1});
            s.uniformScaling = false;
        });
        const glm::vec3 each = free.GetTransform().LocalScale();
        EXPECT_FALSE(each.x == each.y && each.y == each.z) << "each axis drawn on its own";
    }
}

TEST(TransformShifter, PRSAppliesPositionThenRotationThenScale) {
    engine::TestWorld world;
    SceneObject& object = world.CreateObject("Rock");
    AddShifter<TransformPRSShifter>(world, object, [](auto& s) {
        s.positionRange = RangeVector3({0, 0, 3}, {0, 0, 3});
        s.rotationRange = RangeVector3({0, 90, 0}, {0, 90, 0});
        s.localScaleRange = RangeVector3({1, 1, 1}, {1, 1, 1});
    });
    const Transform& t = object.GetTransform();
    // Had the rotation come first, a move of 3 along the object's own z would have ended at x = 3,
    // since forward then points along x.
    EXPECT_EQ(t.Position(), glm::vec3(0, 0, 3)) << "the move was not turned by the rotation after it";
    EXPECT_NEAR(t.Forward().x, 1.f, 1e-5f);
    EXPECT_EQ(t.LocalScale(), glm::vec3(2, 2, 2));
}

TEST(RotateObject, SpinsAboutItsOwnAxisByGameTime) {
    engine::TestWorld world;
    SceneObject& coin = world.CreateObject("Coin");
    coin.GetTransform().SetEulerAngles({90, 0, 0});
    auto& spin = coin.AddComponent<RotateObject>();
    spin.rotationSpeed = 90.f;
    spin.rotationAxis = {0, 0, 1};
    world.Step(60); // 60 frames of 1/60 s, the first one included: 90 degrees about its own z
    // Multiplying on the right turns about the object's own axis; the other order would turn about
    // the world's z.
    const glm::quat expected = Transform::FromEuler({90, 0, 0}) * Transform::FromEuler({0, 0, 90});
    // The tolerance is wider than for a single turn because sixty small rotations add up their
    // rounding.
    EXPECT_NEAR(std::abs(glm::dot(coin.GetTransform().Rotation(), expected)), 1.f, 1e-4f);
}

} // namespace
