/*
 * Pins down the colour arithmetic behind the skins: conversion from sRGB to Lab, clamping in XYZ,
 * the two kinds of comparison, indexing and blending. The values are worked out independently and
 * compared with a tolerance where the conversion rounds, or exactly where it should not. No scene
 * or skin manager is needed.
 */
#include "src/skins/ColorExtensions.h"
#include "src/skins/ColorLAB.h"

#include "engine/core/Errors.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace arcade;

TEST(ColorLAB, ConvertsSrgbToLabAgainstD65) {
    // The darkest row stays on the straight part of both curves: 0.02 / 12.92 = 0.00155 linear,
    // times 903.3 gives a lightness of about 1.4. Greys must come out with A and B at zero.
    const struct {
        Color rgb;
        float l, a, b;
    } cases[] = {{Color(1, 1, 1, 1), 100.f, 0.f, 0.f},
                 {Color(0, 0, 0, 1), 0.f, 0.f, 0.f},
                 {Color(0.5f, 0.5f, 0.5f, 1), 53.39f, 0.f, 0.f},
                 {Color(1, 0, 0, 1), 53.23f, 80.11f, 67.22f},
                 {Color(0.02f, 0.02f, 0.02f, 1), 1.4f, 0.f, 0.f}}; // below the linear threshold
    for (const auto& c : cases) {
        SCOPED_TRACE(c.l);
        const ColorLAB lab(c.rgb);
        EXPECT_NEAR(lab.L, c.l, 0.05f);
        EXPECT_NEAR(lab.A, c.a, 0.15f);
        EXPECT_NEAR(lab.B, c.b, 0.15f);
        EXPECT_EQ(lab.Alpha, 1.f);
    }
    EXPECT_EQ(ColorLAB(Color(1, 0, 0, 0.25f)).Alpha, 0.25f);
    EXPECT_EQ(ColorLAB::RGBtoLab(1, 0, 0).Alpha, 1.f);
    // Channels beyond 1 clamp to the white instead of running past it.
    EXPECT_NEAR(ColorLAB::RGBtoLab(3, 3, 3).L, 100.f, 0.01f);
}

TEST(ColorXYZ, ClampsEveryAxisToTheWhite) {
    // 2 drops to the white's 0.9505, -1 rises to 0, and 0.5 passes unchanged; the alpha left out
    // becomes 1.
    ColorXYZ c(2, -1, 0.5f);
    EXPECT_TRUE(c.Equals(ColorXYZ(0.9505f, 0, 0.5f, 1)));
    c.SetZ(5);
    c.SetY(0.5f);
    EXPECT_EQ(c.Z(), 1.089f);
    EXPECT_EQ(c.Y(), 0.5f);
    // Alpha is the one value that is not clamped.
    c.SetAlpha(7);
    EXPECT_EQ(c.Alpha(), 7.f);
    const ColorXYZ fromVector(glm::vec4(-3, 3, 3, 2));
    EXPECT_TRUE(fromVector.Equals(ColorXYZ(0, 1, 1.089f, 2)));
    EXPECT_TRUE(ColorXYZ::D65.Equals(ColorXYZ(0.9505f, 1, 1.089f)));
}

TEST(ColorLAB, ToleranceComparisonsIgnoreAlphaAndLeaveTheBoundaryUndecided) {
    const ColorLAB base(50, 10, -10, 1);
    const ColorLAB otherAlpha(50, 10, -10, 0.5f);
    EXPECT_TRUE(base == otherAlpha);
    EXPECT_FALSE(base != otherAlpha);
    // Equals takes alpha into account, while == compares only the three colour values, within the
    // tolerance.
    EXPECT_FALSE(base.Equals(otherAlpha));
    EXPECT_TRUE(base == ColorLAB(50.005f, 9.995f, -10, 1));
    EXPECT_TRUE(base != ColorLAB(50, 10, -10.02f, 1));
    // Exactly the tolerance apart (in float): neither equal nor unequal.
    const ColorLAB zero(0, 0, 0, 1);
    // Both operators are strict, == wanting less than the tolerance and != more, so neither may be
    // written as the negation of the other.
    const ColorLAB atTolerance(ColorLAB::COLOR_COPARISON_EPSILON, 0, 0, 1);
    EXPECT_FALSE(zero == atTolerance);
    EXPECT_FALSE(zero != atTolerance);
    const ColorXYZ x0(0, 0, 0);
    const ColorXYZ x1(0, 0.01f, 0);
    EXPECT_FALSE(x0 == x1);
    EXPECT_FALSE(x0 != x1);
    EXPECT_TRUE(ColorXYZ(0.5f, 0.5f, 0.5f, 1) == ColorXYZ(0.5f, 0.5f, 0.5f, 0));

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equals treats NaN as equal to itself, unlike float comparison.
    EXPECT_TRUE(ColorLAB(nan, 0, 0, 1).Equals(ColorLAB(nan, 0, 0, 1)));
    EXPECT_EQ(base.GetHashCode(), ColorLAB(base.ToVec4()).GetHashCode());
    // The hash includes alpha, in step with Equals and not with ==.
    EXPECT_NE(base.GetHashCode(), otherAlpha.GetHashCode());
}

TEST(ColorLAB, IndexerReadsAndWritesTheFourValues) {
    ColorLAB c(1, 2, 3, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c[i], static_cast<float>(i + 1));
    c[2] = 9;
    EXPECT_EQ(c.B, 9.f);
    // The first index past each end.
    for (int bad : {4, -1}) {
        try {
            (void)c[bad];
            ADD_FAILURE() << bad;
        } catch (const IndexOutOfRangeError& e) {
            EXPECT_STREQ(e.what(), "Invalid Vector3 index!");
        }
    }
}

TEST(ColorExtensions, NormalBlendAndValuesToArray) {
    EXPECT_EQ(ColorExtensions::NormalBlend(Color(0.2f, 0.4f, 0.6f, 1), Color(1, 0, 0, 1)), Color(1, 0, 0, 1));
    EXPECT_EQ(ColorExtensions::NormalBlend(Color(1, 1, 1, 0.5f), Color(1, 0, 0, 0)), Color(0.5f, 0.5f, 0.5f, 0.25f));
    // Every channel, alpha included, is weighted by its colour's alpha. The top counts 0.5 and the
    // base 1 * (1 - 0.5), so alpha becomes 0.5 * 0.5 + 1 * 0.5 = 0.75.
    const Color half = ColorExtensions::NormalBlend(Color(0, 0, 1, 1), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(half, Color(0.5f, 0, 0.5f, 0.75f));

    // Values come out in key order a, b, c, not in the order written.
    const std::map<std::string, int> map{{"b", 2}, {"a", 1}, {"c", 3}};
    EXPECT_EQ(ColorExtensions::ValuesToArray(map), (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(ColorExtensions::ValuesToArray(std::map<int, float>{}).empty());
}
