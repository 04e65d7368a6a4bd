/*
 * Checks how a skin stores colours, gradients and sprites by tag, and how two skins are blended.
 * The registry set up by the fixture decides which entries a new skin has and in what order;
 * getters and setters then look entries up by tag id. UpdateSkin() brings an older list back into
 * registry order, which matters because Lerp() pairs entries by position and not by tag. Reads of
 * a missing tag fall back to a fixed value and writes to one do nothing.
 */
#include "src/support/SkinsFixture.h"

#include "engine/core/Errors.h"

#include <gtest/gtest.h>

using namespace arcade;
using namespace volleytest;

namespace {

// Blended channels carry float rounding, so they are compared within 1e-5; values that are only
// stored are compared exactly elsewhere.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

} // namespace

TEST(Skin, ANewSkinHoldsTheRegistryFromPositionOneWithDefaultValues) {
    SkinsFixture f(3, 2, 1);
    auto skin = Assets::Create<Skin>();
    ASSERT_EQ(skin->Colors.size(), 3u);
    ASSERT_EQ(skin->Gradients.size(), 2u);
    ASSERT_EQ(skin->Sprites.size(), 1u);
    EXPECT_EQ(skin->Colors[0].Tag.name, "C1");
    // White marks an entry that exists but was never set, while a tag the skin does not hold reads
    // as Clear, so the two cases can be told apart.
    EXPECT_EQ(skin->Colors[0].Value, Color::White());
    EXPECT_EQ(skin->GetColor(SkinTag("None", Type::Color)), Color::Clear()); // position 0 holds no value
    EXPECT_EQ(skin->GetColor(SkinTag("Missing", Type::Color)), Color::Clear());
    EXPECT_EQ(skin->GetSprite(SkinTag("S1", Type::Sprite)), nullptr);

    SkinsFixture single(0, 0, 0);
    auto bare = Assets::Create<Skin>();
    EXPECT_TRUE(bare->Colors.empty() && bare->Gradients.empty() && bare->Sprites.empty());
    EXPECT_EQ(bare->GetColor(SkinsFixture::ColorTag(1)), Color::Clear());
}

TEST(Skin, SettersReplaceTheFirstMatchTagIncludedAndIgnoreMissingTags) {
    SkinsFixture f;
    auto skin = Assets::Create<Skin>();
    skin->Colors.push_back(SkinColor(SkinsFixture::ColorTag(2), Color(0, 0, 1, 1))); // a later duplicate
    // The lookup goes by id, so an Undefined type still finds C2 at position 1. The whole tag is
    // then overwritten with the argument, which is why the stored type changes too, and the
    // duplicate at position 3 keeps its blue.
    skin->SetColor(SkinTag("C2", Type::Undefined), Color(1, 0, 0, 1));
    EXPECT_EQ(skin->Colors[1].Value, Color(1, 0, 0, 1));
    EXPECT_EQ(skin->Colors[1].Tag.skinTagType, Type::Undefined);
    EXPECT_EQ(skin->Colors[3].Value, Color(0, 0, 1, 1));
    skin->SetColor(SkinTag("Missing", Type::Color), Color(1, 0, 0, 1));
    EXPECT_EQ(skin->Colors.size(), 4u);

    const Gradient red = Gradient::Between(Color(1, 0, 0, 1), Color(1, 0, 0, 1));
    skin->SetGradient(SkinsFixture::GradientTag(1), red);
    EXPECT_EQ(skin->GetGradient(SkinsFixture::GradientTag(1)), red);
    EXPECT_EQ(skin->GetGradients(SkinsFixture::GradientTag(1)).size(), 1u);
    EXPECT_TRUE(skin->GetGradients(SkinTag("Missing", Type::Gradient)).empty());
    // A missing gradient is the one shared default, every time.
    EXPECT_EQ(&skin->GetGradient(SkinTag("Missing", Type::Gradient)), &Skin::DefaultGradient());
    EXPECT_EQ(&skin->GetGradient(SkinTag("Other", Type::Gradient)), &Skin::DefaultGradient());
    // An entry whose gradient has no keys reads like a missing one: the getter returns the shared
    // default, checked here by address and not by value.
    skin->SetGradient(SkinsFixture::GradientTag(1), Gradient({}, {}));
    EXPECT_EQ(&skin->GetGradient(SkinsFixture::GradientTag(1)), &Skin::DefaultGradient());

    auto sprite = Assets::Create<Sprite>();
    skin->SetSprite(SkinTag("S1", Type::Sprite), sprite);
    EXPECT_EQ(skin->GetSprite(SkinTag("S1", Type::Sprite)), sprite);
    EXPECT_EQ(skin->GetSprites(SkinTag("S1", Type::Sprite)).size(), 1u);
}

TEST(Skin, UpdateSkinFollowsTheRegistryKeepingValuesByIdAndDroppingTheRest) {
    SkinsFixture f(3, 0, 0);
    Skin skin; // built with its plain constructor: no registry applied
    // Each entry tries one rule. C3 moves from position 0 to 2 with its blue, Renamed is dropped
    // as no registered id matches it, the first C1 wins so red stays and black goes, and None is
    // dropped because the registry's position 0 gets no entry. C2 is absent and comes in as white.
    skin.Colors = {SkinColor(SkinTag("C3", Type::Undefined), Color(0, 0, 1, 1)),
                   SkinColor(SkinTag("Renamed", Type::Color), Color(0, 1, 0, 1)),
                   SkinColor(SkinTag("C1", Type::Color), Color(1, 0, 0, 1)),
                   SkinColor(SkinTag("C1", Type::Color), Color(0, 0, 0, 1)),
                   SkinColor(SkinTag("None", Type::Color), Color(0, 0, 0, 1))};
    skin.UpdateSkin(*f.registry);
    ASSERT_EQ(skin.Colors.size(), 3u);
    EXPECT_EQ(skin.Colors[0].Tag.name, "C1");
    EXPECT_EQ(skin.Colors[0].Value, Color(1, 0, 0, 1));
    EXPECT_EQ(skin.Colors[1].Tag.name, "C2");
    EXPECT_EQ(skin.Colors[1].Value, Color::White());
    // The stored tag stays as it was stored, type included.
    EXPECT_EQ(skin.Colors[2].Tag.skinTagType, Type::Undefined);
    EXPECT_EQ(skin.Colors[2].Value, Color(0, 0, 1, 1));

    // Unlike UpdateSkin(), Initialize() discards the values it finds, so the blue of C3 turns
    // white.
    skin.Initialize(*f.registry);
    EXPECT_EQ(skin.Colors[2].Value, Color::White());
}

TEST(Skin, LerpClampsAndPairsEntriesByPosition) {
    SkinsFixture f(5, 1, 1);
    auto left = f.MakeSkin({Color(0, 0, 0, 0), Color(1, 1, 1, 1), Color(0, 1, 0, 1)});
    // Cut to three entries, so positions 3 and 4 exist only on the right. An entry without a
    // partner is not blended: the result keeps the default white there, not the right skin's
    // black.
    left->Colors.resize(3);
    auto right = f.MakeSkin({Color(1, 0.5f, 0, 1), Color(0, 0, 0, 1), Color(1, 1, 1, 1), Color(0, 0, 0, 1),
                             Color(0, 0, 0, 1)});
    // With different names at position 0 the two colours must still blend, since tags are not
    // compared.
    right->Colors[0].Tag = SkinTag("Other", Type::Color);
    left->SetGradient(SkinsFixture::GradientTag(1), Gradient::Between(Color(0, 0, 0, 0.2f), Color(1, 1, 1, 0.2f)));

    // Factors outside 0 to 1 are clamped: 1.5 gives the same skin as 1, and -2 the same as 0.
    const struct {
        float t;
        float factor;
    } cases[] = {{0.f, 0.f}, {0.25f, 0.25f}, {1.f, 1.f}, {1.5f, 1.f}, {-2.f, 0.f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        auto blended = Skin::Lerp(*left, *right, c.t);
        ASSERT_EQ(blended->Colors.size(), 5u);
        ExpectColor(blended->Colors[0].Value, Color(c.factor, 0.5f * c.factor, 0, c.factor));
        ExpectColor(blended->Colors[1].Value, Color(1 - c.factor, 1 - c.factor, 1 - c.factor, 1));
        EXPECT_EQ(blended->Colors[0].Tag.name, "C1"); // the left skin's tags
        EXPECT_EQ(blended->Colors[3].Value, Color::White());
        EXPECT_EQ(blended->Colors[4].Value, Color::White());

        const Gradient& g = blended->Gradients[0].Value;
        ASSERT_EQ(g.colorKeys().size(), 6u);
        // A blended gradient has six colour keys, and their spacing is uneven: there is none at
        // 1/6. For the key at 0.5 and a factor of 0.25, the grey is 0.5 + 0.5 * 0.25 = 0.625 and
        // the alpha 0.2 + 0.8 * 0.25 = 0.4.
        const float times[] = {0.f, 1.f / 3, 0.5f, 2.f / 3, 5.f / 6, 1.f};
        for (size_t k = 0; k < 6; ++k) {
            EXPECT_NEAR(g.colorKeys()[k].time, times[k], 1e-6f);
            const float v = times[k] + (1.f - times[k]) * c.factor; // from grey ramp toward white
            ExpectColor(g.colorKeys()[k].color, Color(v, v, v, 0.2f + 0.8f * c.factor));
        }
        ASSERT_EQ(g.alphaKeys().size(), 2u);
        // The blended alpha sits in the colour keys only; the two alpha keys keep the evaluated
        // gradient opaque for every factor.
        EXPECT_EQ(g.Evaluate(0.5f).a, 1.f);
        EXPECT_EQ(blended->GetSprite(SkinTag("S1", Type::Sprite)), nullptr);
        // Each call returns a new skin, so an earlier result is not changed by a later blend. The
        // first one is still held here, so the addresses cannot match by chance.
        EXPECT_NE(blended, Skin::Lerp(*left, *right, c.t));
    }
}

TEST(Skin, LerpRejectsSkinsLongerThanTheRegistry) {
    SkinsFixture f(2, 0, 0);
    auto left = f.MakeSkin({});
    left->Colors.emplace_back(SkinTag("Extra", Type::Color), Color::Black());
    auto right = f.MakeSkin({});
    // Both sides get the extra entry, so there is a pair to blend at a position the two-colour
    // registry does not have. That raises an error instead of writing past the end of the result.
    right->Colors.emplace_back(SkinTag("Extra", Type::Color), Color::Black());
    EXPECT_THROW(Skin::Lerp(*left, *right, 0.5f), IndexOutOfRangeError);
}
