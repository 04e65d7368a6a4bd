/*
 * Checks how a gradient turns a time into a colour. Colour keys and alpha keys are evaluated as
 * two separate tracks, in either the blending or the fixed mode, and results are compared through
 * ExpectColor with a small tolerance. The later tests cover the default and the empty gradient,
 * the two-colour shortcut, and the codec that saves and copies a gradient.
 */
#include "engine/render/Gradient.h"

#include "engine/core/Json.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Compares channel by channel within 1e-5, since blending in floats need not land on the exact
// decimal; the label tells which case failed.
void ExpectColor(const Color& actual, const Color& expected, const std::string& what) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << what;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << what;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << what;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << what;
}

TEST(GradientTest, EvaluatesColourAndAlphaKeysApartInBothModes) {
    const Color red{1, 0, 0}, green{0, 1, 0}, blue{0, 0, 1};
    // Keys deliberately out of order: content may list them any way.
    const Gradient blend({{blue, 1.f}, {red, 0.f}, {green, 0.5f}}, {{1.f, 0.f}, {0.f, 0.8f}});
    // A copy with the same keys, so the two gradients differ in nothing but the mode.
    Gradient fixed = blend;
    fixed.SetMode(GradientMode::Fixed);
    const Gradient single({{green, 0.3f}}, {{0.5f, 0.9f}});
    struct Case {
        const Gradient* gradient;
        float time;
        Color expected;
        const char* what;
    };
    // At 0.25 the alpha is 0.25 / 0.8 = 0.3125 of the way from 1 to 0, which gives 0.6875, while
    // the colour is 0.25 / 0.5, half the way from red to green.
    const Case cases[] = {
        {&blend, 0.f, {1, 0, 0, 1}, "first key"},
        {&blend,
         0.25f,
         {0.5f, 0.5f, 0, 0.6875f},
         "halfway between red and green; alpha a quarter less over 0..0.8"},
        {&blend, 0.5f, {0, 1, 0, 0.375f}, "on a key"},
        {&blend, 0.9f, {0, 0.2f, 0.8f, 0.f}, "past the last alpha key, alpha holds"},
        {&blend, 1.f, {0, 0, 1, 0}, "last key"},
        {&blend, -3.f, {1, 0, 0, 1}, "times clamp below"},
        {&blend, 7.f, {0, 0, 1, 0}, "times clamp above"},
        {&fixed, 0.f, {1, 0, 0, 1}, "fixed: on the first key"},
        {&fixed, 0.2f, {0, 1, 0, 0}, "fixed: the next key's value fills the span before it"},
        {&fixed, 0.5f, {0, 1, 0, 0}, "fixed: on a key"},
        {&fixed, 0.51f, {0, 0, 1, 0}, "fixed: just past a key"},
        {&single, 0.f, {0, 1, 0, 0.5f}, "one key holds everywhere"},
        {&single, 1.f, {0, 1, 0, 0.5f}, "one key holds everywhere"},
    };
    for (const Case& c : cases)
        ExpectColor(c.gradient->Evaluate(c.time), c.expected,
                    std::string(c.what) + " at " + std::to_string(c.time));
}

TEST(GradientTest, DefaultIsOpaqueWhiteToWhiteBlendWithKeys) {
    const Gradient g;
    EXPECT_EQ(g.mode(), GradientMode::Blend);
    EXPECT_EQ(g.colorKeys().size(), 2u);
    EXPECT_EQ(g.alphaKeys().size(), 2u);
    for (float t : {0.f, 0.4f, 1.f})
        ExpectColor(g.Evaluate(t), Color::White(), "default");
    const Gradient empty({}, {});
    ExpectColor(empty.Evaluate(0.5f), Color::White(), "no keys read as white");
}

TEST(GradientTest, BetweenBlendsColourAndAlpha) {
    const Gradient g = Gradient::Between({1, 1, 1, 1}, {0, 0, 0, 0});
    ExpectColor(g.Evaluate(0.25f), {0.75f, 0.75f, 0.75f, 0.75f}, "a quarter of the way");
}

TEST(GradientTest, SavesAndLoadsAsItsKeysAndMode) {
    Gradient g({{Color(1, 0.5f, 0), 0.f}, {Color(0, 0, 1), 1.f}}, {{1.f, 0.f}, {0.25f, 1.f}},
               GradientMode::Fixed);
    nlohmann::json saved;
    FieldCodec<Gradient>::Save(g, saved);
    EXPECT_EQ(saved["Mode"], 1);
    ASSERT_EQ(saved["ColorKeys"].size(), 2u);
    // 0.25 has an exact binary form, so the float and the JSON number can be compared for
    // equality.
    EXPECT_EQ(saved["AlphaKeys"][1]["Alpha"], 0.25);
    // Starts as the default white blend, so equality needs Copy to replace its keys; the source is
    // g itself, not the saved JSON.
    Gradient copy;
    FieldCodec<Gradient>::Copy(g, copy, CloneMap{});
    EXPECT_EQ(copy, g);
}

} // namespace
} // namespace engine
