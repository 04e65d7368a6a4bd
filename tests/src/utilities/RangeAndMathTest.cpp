/*
 * Tests the random ranges and the small maths, vector and layer mask helpers. Random draws are
 * made repeatable by seeding the shared generator first, so a test can replay the same seed and
 * compare exact values. An added, dropped or reordered draw in a range would therefore show up
 * here.
 */
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "src/utilities/LayerMaskExtensions.h"
#include "src/utilities/MathUtil.h"
#include "src/utilities/RangeFloat.h"
#include "src/utilities/RangeInt.h"
#include "src/utilities/RangeVector2.h"
#include "src/utilities/RangeVector3.h"
#include "src/utilities/VectorExtensions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>

using namespace arcade;

namespace {

TEST(Ranges, IntegersExcludeMaxFloatsIncludeBothEnds) {
    Random::InitState(7);
    const RangeInt ints(0, 3);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i)
        seen.insert(ints.GetRandom());
    // Comparing the whole set shows both that 0, 1 and 2 are each reached and that 3 is not.
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Equal bounds leave no integer below Max, and the result is then Min.
    EXPECT_EQ(RangeInt(5, 5).GetRandom(), 5);

    const RangeFloat floats(0.f, 3.f);
    for (int i = 0; i < 2000; ++i) {
        const float f = floats.GetRandom();
        ASSERT_GE(f, 0.f);
        ASSERT_LE(f, 3.f);
    }
    EXPECT_EQ(RangeFloat(3.f, 3.f).GetRandom(), 3.f);
}

TEST(Ranges, VectorsDrawTheirAxesInOrderFromTheirOwnBounds) {
    const RangeVector3 range({0, 10, -5}, {1, 20, -4});
    Random::InitState(11);
    const glm::vec3 drawn = range.GetRandom();
    Random::InitState(11);
    // Replays the draws from the same seed in separate statements, since the evaluation order of
    // constructor arguments is unspecified. The three intervals do not overlap, so swapped axes
    // could not pass.
    const float x = Random::Range(0.f, 1.f);
    const float y = Random::Range(10.f, 20.f);
    const float z = Random::Range(-5.f, -4.f);
    EXPECT_EQ(drawn, glm::vec3(x, y, z));

    const RangeVector2 flat({0, 10}, {1, 20});
    // With the same seed the two-axis range uses the first two draws, so it must give the x and y
    // found above.
    Random::InitState(11);
    EXPECT_EQ(flat.GetRandom(), glm::vec2(x, y));
}

TEST(Ranges, APointOnTheLineUsesOneTForEveryAxis) {
    Random::InitState(3);
    const RangeVector3 range({0, 0, 0}, {2, 4, 6});
    for (int i = 0; i < 50; ++i) {
        const glm::vec3 p = range.GetRandomPointOnLine();
        // Recovers t from x and predicts the other axes: x = 1 gives t = 0.5, so y must be 2 and z
        // must be 3.
        const float t = p.x / 2.f;
        ASSERT_GE(t, 0.f);
        ASSERT_LE(t, 1.f);
        ASSERT_FLOAT_EQ(p.y, 4.f * t);
        ASSERT_FLOAT_EQ(p.z, 6.f * t);
    }
    const RangeVector2 flat({1, 1}, {3, -1});
    const glm::vec2 q = flat.GetRandomPointOnLine();
    // Here y runs downwards: x = 1 + 2t and y = 1 - 2t, so their sum stays 2 for whatever t is
    // drawn.
    EXPECT_NEAR(q.x + q.y, 2.f, 1e-5f) << "on the segment from (1,1) to (3,-1)";
}

TEST(Ranges, ClampKeepsValuesWithinTheBounds) {
    const RangeFloat range(0.f, 3.f);
    const std::pair<float, float> cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {1.5f, 1.5f}, {3.f, 3.f}, {7.f, 3.f}};
    for (const auto& [value, clamped] : cases)
        EXPECT_EQ(range.Clamp(value), clamped) << value;
    // With Min 3 and Max 0 the value 1 is below Min, and Min is what comes back.
    EXPECT_EQ(RangeFloat(3.f, 0.f).Clamp(1.f), 3.f) << "bounds the wrong way round do not crash";
}

TEST(Ranges, BoundsAreReflectedForContent) {
    RangeInt range(2, 9);
    // Pins the key names as well as the values, because stored content refers to the bounds by
    // them.
    EXPECT_EQ(FieldsOf(range).Save(), nlohmann::json({{"Min", 2}, {"Max", 9}}));
}

// The two angles are added and measured from +Z towards +X: 30 + 60 = 90 gives +X, and 135 + 45 =
// 180 gives -Z. The tolerance absorbs float sine and cosine not being exactly 0.
TEST(MathUtil, DirectionsFromAnglesLieInTheGroundPlane) {
    const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::distance(a, b) < 1e-5f; };
    EXPECT_TRUE(near(MathUtil::GetDirectionFromAngle(30, 60), {1, 0, 0}));
    EXPECT_TRUE(near(MathUtil::GetDirectionFromAngle(0, 0), {0, 0, 1}));
    EXPECT_TRUE(near(MathUtil::GetDirectionFromAngle(-90, 0), {-1, 0, 0}));
    EXPECT_TRUE(near(MathUtil::GetDirectionFromAngle(135, 45), {0, 0, -1}));
}

TEST(MathUtil, ProjectionIsTheCosineAndZeroForAZeroVector) {
    EXPECT_FLOAT_EQ(MathUtil::GetProjectionValue(glm::vec3(0, 0, 5), glm::vec3(0, 0, 0.1f)), 1.f);
    EXPECT_FLOAT_EQ(MathUtil::GetProjectionValue(glm::vec3(3, 0, 0), glm::vec3(-1, 0, 0)), -1.f);
    EXPECT_NEAR(MathUtil::GetProjectionValue(glm::vec3(1, 0, 0), glm::vec3(1, 1, 0)), std::sqrt(0.5f), 1e-6f);
    // Dividing by a zero length would give NaN, which compares unequal to everything, so these
    // checks need the explicit 0 result.
    EXPECT_EQ(MathUtil::GetProjectionValue(glm::vec3(0), glm::vec3(1, 0, 0)), 0.f);
    EXPECT_EQ(MathUtil::GetProjectionValue(glm::vec2(0), glm::vec2(0)), 0.f);
    EXPECT_FLOAT_EQ(MathUtil::GetProjectionValue(glm::vec2(0, 2), glm::vec2(3, 0)), 0.f);
}

TEST(VectorExtensions, MapBetweenTheGroundPlaneAndTwoDimensions) {
    // The ground plane is X and Z: the height 2 is dropped here, and ToXZ below takes the height 5
    // as a separate argument.
    EXPECT_EQ(VectorExtensions::ToXY({1, 2, 3}), glm::vec2(1, 3));
    EXPECT_EQ(VectorExtensions::ToXZ({1, 2}, 5), glm::vec3(1, 5, 2));
}

TEST(LayerMaskExtensions, LayersAreTakenModulo32AndEveryBitCounts) {
    struct Case {
        uint32_t mask;
        int layer;
        bool contained;
    };
    // Layer 40 wraps to 40 - 32 = 8 and layer -24 to -24 + 32 = 8. Bit 31 is covered because it is
    // the sign bit of a signed int.
    const Case cases[] = {
        {1u << 8, 8, true},   {1u << 8, 40, true},   {1u << 8, 9, false}, {1u << 8, -24, true},
        {1u << 31, 31, true}, {1u << 31, 30, false}, {0u, 0, false},      {~0u, 17, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerMaskExtensions::Contains(c.mask, c.layer), c.contained)
            << c.mask << " layer " << c.layer;

    // An unsigned second argument is taken as a mask, an int as a layer number. Without the u
    // suffix, 0b0100 would ask about layer 4, which this mask does not hold.
    EXPECT_TRUE(LayerMaskExtensions::Contains(0b0110u, 0b0100u));
    EXPECT_FALSE(LayerMaskExtensions::Contains(0b0110u, 0b1001u));
    EXPECT_TRUE(LayerMaskExtensions::Contains(1u << 31, 1u << 31));
}

TEST(LayerMaskExtensions, ObjectsAndComponentsAreTestedOnTheirObjectsLayer) {
    TestWorld world;
    SceneObject& object = world.CreateObject("Enemy");
    object.SetLayer(9);
    // Held as a Component reference to select that overload; the layer is looked up on the owning
    // object at each call, so the later change to 8 is seen through it.
    const Component& transform = object.GetTransform();
    EXPECT_TRUE(LayerMaskExtensions::Contains(1u << 9, object));
    EXPECT_TRUE(LayerMaskExtensions::Contains(1u << 9, transform));
    EXPECT_FALSE(LayerMaskExtensions::Contains(1u << 8, object));
    object.SetLayer(8);
    EXPECT_TRUE(LayerMaskExtensions::Contains(1u << 8, transform)) << "a layer change applies at once";
}

} // namespace
