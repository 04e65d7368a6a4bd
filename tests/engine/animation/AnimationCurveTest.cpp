/*
 * Builds curves from time and value pairs, prepares them and samples them at single times,
 * checking each interpolation against values worked out by hand. The helpers keep the order the
 * checks rely on: keys are filled in, Prepare runs, and only then is the curve evaluated.
 */
#include "engine/animation/AnimationCurve.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

AnimationCurve Curve(CurveInterpolation interpolation, std::vector<std::pair<float, float>> keys) {
    AnimationCurve curve;
    curve.Field = "Alpha";
    curve.Interpolation = interpolation;
    for (auto [time, value] : keys)
        curve.Keys.push_back(Keyframe{time, PropertyValue{value}});
    // Prepare returns its complaint as text; an empty string means the curve was accepted.
    EXPECT_EQ(curve.Prepare(), "");
    return curve;
}

float At(const AnimationCurve& curve, float time) {
    // A start value far from the keys used here makes an Evaluate that writes nothing stand out.
    float out = -99.f;
    curve.Evaluate(time, &out);
    return out;
}

TEST(AnimationCurveTest, ValuesAtChosenTimes) {
    // Keys out of order on purpose: Prepare sorts them.
    const std::vector<std::pair<float, float>> keys = {{0.4f, 0.f}, {0.f, 0.f}, {0.2f, 1.f}};
    struct Case {
        CurveInterpolation interpolation;
        float time;
        float expected;
    };
    // Times before the first or after the last key give that key's value, and Constant holds a key
    // until the next one. For Smooth at 0.05, t = 0.05 / 0.2 = 0.25 and 3t² - 2t³ = 0.1875 -
    // 0.03125 = 0.15625.
    const Case cases[] = {
        {CurveInterpolation::Linear, -1.f, 0.f},
        {CurveInterpolation::Linear, 0.1f, 0.5f},
        {CurveInterpolation::Linear, 0.2f, 1.f},
        {CurveInterpolation::Linear, 0.3f, 0.5f},
        {CurveInterpolation::Linear, 5.f, 0.f},
        {CurveInterpolation::Constant, 0.19f, 0.f},
        {CurveInterpolation::Constant, 0.2f, 1.f},
        {CurveInterpolation::Constant, 0.39f, 1.f},
        // Smooth: flat at the ends and at the peak, so each half is a smoothstep.
        {CurveInterpolation::Smooth, 0.1f, 0.5f},
        {CurveInterpolation::Smooth, 0.05f, 0.15625f},
        {CurveInterpolation::Smooth, 0.2f, 1.f},
        {CurveInterpolation::Smooth, 0.35f, 0.15625f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_NEAR(At(Curve(c.interpolation, keys), c.time), c.expected, 1e-6f);
    }
}

TEST(AnimationCurveTest, SmoothCurvesNeverOvershootTheirKeys) {
    const AnimationCurve curve =
        Curve(CurveInterpolation::Smooth, {{0.f, 0.85f}, {0.2f, 1.03f}, {0.3f, 1.f}, {0.5f, 0.2f}});
    // Steps of a millisecond over the whole curve; the bounds are its lowest and highest key.
    for (int i = 0; i <= 500; ++i) {
        const float v = At(curve, i / 1000.f);
        EXPECT_GE(v, 0.2f);
        EXPECT_LE(v, 1.03f);
    }
    EXPECT_EQ(At(curve, 0.3f), 1.f) << "a time on a key gives the key exactly";
}

TEST(AnimationCurveTest, PrepareRejectsKeysOfDifferentSizes) {
    AnimationCurve curve;
    curve.Field = "scale";
    curve.Keys = {Keyframe{0.f, PropertyValue{1.f, 1.f, 1.f}}, Keyframe{1.f, PropertyValue{2.f}}};
    EXPECT_NE(curve.Prepare(), "");
    // A curve without keys is refused as well.
    curve.Keys.clear();
    EXPECT_NE(curve.Prepare(), "");
}

} // namespace
} // namespace engine
