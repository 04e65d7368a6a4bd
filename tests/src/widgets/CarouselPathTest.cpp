/*
 * Checks the mapping between points along a line of items and a parameter that runs from 0 to 1.
 * Each test builds a path and compares it with values worked out by hand; the unequal item gaps
 * make even and distance-based spacing give different answers.
 */
#include "src/widgets/CarouselPath.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::CarouselPath;

const std::vector<glm::vec3> kItems = {{0, 0, 0}, {100, 0, 0}, {300, 0, 0}};

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.z, expected.z, 1e-3f);
}

TEST(CarouselPathTest, ParametersAreEvenlySpacedOrFollowTheDistance) {
    // A negative second argument adds no points beyond the ends, so three items give three points.
    const CarouselPath even(kItems, -1.f, true, true);
    ASSERT_EQ(even.Points.size(), 3u);
    EXPECT_FLOAT_EQ(even.Points[1].ParametricPosition, 0.5f);
    // Evenly spaced, 0.25 lies half way through the first segment, which covers 0 to 0.5, hence x
    // = 50.
    ExpectNear(even.GetPosition(0.25f), {50, 0, 0});
    const CarouselPath proportional(kItems, -1.f, true, false);
    EXPECT_NEAR(proportional.Points[1].ParametricPosition, 1.f / 3.f, 1e-6f);
    // By distance, 0.25 of the total 300 is 75.
    ExpectNear(proportional.GetPosition(0.25f), {75, 0, 0});
    EXPECT_FLOAT_EQ(even.Magnitude, 300.f);
    ASSERT_EQ(even.Segments.size(), 2u);
    EXPECT_TRUE(even.Segments.front().IsFirst && !even.Segments.front().IsLast);
    EXPECT_TRUE(even.Segments.back().IsLast);
}

TEST(CarouselPathTest, AnEndlessPathGetsAGapBeyondEachEnd) {
    const CarouselPath fixed(kItems, 0.5f, false, true);
    // The items span 300 and each end adds 75, half the mean step of 150.
    EXPECT_FLOAT_EQ(fixed.Magnitude, 450.f);
    ASSERT_EQ(fixed.Points.size(), 5u);
    ExpectNear(fixed.Points.front().Position, {-75, 0, 0});
    ExpectNear(fixed.Points.back().Position, {375, 0, 0});
    EXPECT_FLOAT_EQ(fixed.Points.front().ParametricPosition, 0.f);
    EXPECT_FLOAT_EQ(fixed.Points[1].ParametricPosition, 0.25f);
    EXPECT_FLOAT_EQ(fixed.Points[3].ParametricPosition, 0.75f);
    EXPECT_FLOAT_EQ(fixed.Points.back().ParametricPosition, 1.f);

    // With the average gap the last-to-first step across the ends equals the step between items: 1 / n.
    const CarouselPath average(kItems, 0.5f, true, true);
    const float step = average.Points[2].ParametricPosition - average.Points[1].ParametricPosition;
    // The end gaps are 1/6 each, so the items sit at 1/6, 1/2 and 5/6, and the way round is 1/6 +
    // 1/6 = 1/3.
    const float gap = 1.f - average.Points[3].ParametricPosition + average.Points[1].ParametricPosition;
    EXPECT_NEAR(step, 1.f / 3.f, 1e-6f);
    EXPECT_NEAR(gap, step, 1e-6f);
}

TEST(CarouselPathTest, PointsProjectOntoThePathWhoseEndsAreRays) {
    const CarouselPath path(kItems, -1.f, true, true);
    EXPECT_LT(path.GetParametricPosition({-60, 20, 0}), 0.f);
    // The offset in y drops out. The first segment spends 0.5 on 100 units, so 60 units before it
    // gives -0.3.
    EXPECT_NEAR(path.GetParametricPosition({-60, 20, 0}), -0.3f, 1e-4f);
    EXPECT_GT(path.GetParametricPosition({900, 0, 0}), 1.f);
    // This is 50 of the 200 units into the second segment: 0.5 + 0.25 * 0.5.
    EXPECT_NEAR(path.GetParametricPosition({150, 10, 0}), 0.625f, 1e-4f);
    // Beyond the ends a position advances by the whole length per unit, so 0.2 past the end adds
    // 60 to 300.
    ExpectNear(path.GetPosition(1.2f), {360, 0, 0});
    ExpectNear(path.GetPosition(-0.1f), {-30, 0, 0});
}

TEST(CarouselPathTest, ItemsAtOnePointMakeAPathOfNoLength) {
    // Both items coincide, so there is no length to divide by, yet the path must still be built.
    const CarouselPath path(std::vector<glm::vec3>{{5, 5, 0}, {5, 5, 0}}, -1.f, true, true);
    EXPECT_FLOAT_EQ(path.Magnitude, 0.f);
}

} // namespace
} // namespace volleytest
