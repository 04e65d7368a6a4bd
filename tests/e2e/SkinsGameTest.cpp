/*
 * Checks skins in a running game: how a theme change reaches the camera, the texts and a new
 * level's ground, and how a custom set survives in the store. The theme test wins its way to level
 * 3 and follows the blend frame by frame. The storage tests run one game on a data directory, let
 * it end, then start another on the same directory and see which skins come up. Expected colours
 * are read from the authored skin assets, not written out here.
 */
#include "engine/core/Assets.h"
#include "engine/core/KeyValueStore.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/RichTextLabel.h"
#include "src/generation/LevelInfo.h"
#include "src/screens/WinPanel.h"
#include "src/skins/SkinSetter.h"
#include "src/skins/SkinsManager.h"
#include "src/skins/SkinsSerializeManager.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace volleytest {
namespace {

using arcade::Skin;
using arcade::SkinTag;

// Fixes the tag's type to Color, so the lookups and comparisons below differ by name alone.
SkinTag ColorTag(const char* name) {
    return SkinTag(name, SkinTag::SkinTagType::Color);
}

// Wins the level being played and presses the win screen's button, which moves on to the next level.
void WinAndMoveOn(GameSceneFixture& game) {
    game.Level().StartLevel();
    game.Level().WinLevel();
    game.Wait();
    ASSERT_TRUE(arcade::PanelManager::IsOpen<volley::WinPanel>());
    // Returns without waiting after the click, which lets the caller step through the theme change
    // from its first frames.
    game.Click("Canvas/Win/Card/Button");
}

// Sums the differences of red, green and blue and ignores alpha. For example, (0.5, 0.1, 0.9)
// against white gives 0.5 + 0.9 + 0.1 = 1.5.
float Distance(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

TEST(SkinsGameTest, PlayingIntoTheNextThemeBlendsTheSkyAndTheTextsAndSettlesOnIt) {
    GameSceneFixture game;
    game.Wait();
    const auto meadow = engine::Assets::Load<Skin>("skins/meadow");
    const auto dusk = engine::Assets::Load<Skin>("skins/desert_dusk");
    const engine::Camera& camera = *game.world.FindFirst<engine::Camera>();
    const engine::RichTextLabel& title =
        *game.Object("Canvas/Start/Title").GetComponent<engine::RichTextLabel>();
    EXPECT_EQ(camera.ClearColor, meadow->GetColor(ColorTag("Sky")));

    WinAndMoveOn(game); // level 2 keeps the meadow
    game.Wait();
    EXPECT_EQ(camera.ClearColor, meadow->GetColor(ColorTag("Sky")));
    WinAndMoveOn(game); // level 3: the desert dusk, blended over the manager's lerp time
    ASSERT_EQ(game.Level().Level(), 3);

    const engine::Color skyFrom = meadow->GetColor(ColorTag("Sky"));
    const engine::Color skyTo = dusk->GetColor(ColorTag("Sky"));
    // Rounded up so that a part of a frame counts as a whole one: a lerp time of 0.51 s gives
    // 30.6, hence 31 frames. The loop runs two more, so the blend has ended by the checks after
    // it.
    const int frames = static_cast<int>(std::ceil(arcade::SkinsManager::Instance()->LerpTime() * 60.f));
    float previous = Distance(camera.ClearColor, skyTo);
    int between = 0;
    for (int i = 0; i < frames + 2; ++i) {
        game.world.Step(1);
        const float left = Distance(camera.ClearColor, skyTo);
        // The sky may only come closer to the new theme; the small allowance is for float
        // rounding.
        EXPECT_LE(left, previous + 1e-5f) << "frame " << i;
        // Counts frames clearly away from both ends. A sky that switched at once would add none
        // and fail the check after the loop.
        if (left > 0.05f && Distance(camera.ClearColor, skyFrom) > 0.05f)
            ++between;
        previous = left;
    }
    EXPECT_GT(between, frames / 2) << "the sky should pass through the colours between the themes";
    EXPECT_LT(Distance(camera.ClearColor, skyTo), 1e-5f); // l + (r - l) * 1 may miss r by a rounding
    const engine::Color text = dusk->GetColor(ColorTag("HudText"));
    // Allows one step of an 8-bit colour channel.
    EXPECT_NEAR(title.GetColor().r, text.r, 1.f / 255);
    EXPECT_NEAR(title.GetColor().g, text.g, 1.f / 255);
    EXPECT_NEAR(title.GetColor().b, text.b, 1.f / 255);

    // The level built for level 3 wears its theme at once: its ground is the dusk's.
    const arcade::LevelInfo* level = game.world.FindFirst<arcade::LevelInfo>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->Level(), 3);
    int grounds = 0;
    for (arcade::SkinSetter* setter : level->Owner().GetComponentsInChildren<arcade::SkinSetter>()) {
        if (setter->GetSkinSetterModuleRenderer().BaseColorType() != ColorTag("Ground"))
            continue;
        // Counted so that a level without any ground setter cannot pass by having compared
        // nothing.
        ++grounds;
        const auto* renderer = setter->Owner().GetComponent<engine::MeshRenderer>();
        // Reads the material the renderer draws with, so the colour must have got past the setter
        // to the mesh.
        EXPECT_EQ(renderer->DrawMaterial().GetColor(engine::Material::BaseColor),
                  dusk->GetColor(ColorTag("Ground")));
    }
    EXPECT_GE(grounds, 1);
}

TEST(SkinsGameTest, ASavedCustomSetOutlivesARestart) {
    engine::TestWorldOptions options;
    // The process id keeps test processes running side by side out of each other's store; the
    // removal clears what an earlier process with the same id may have left.
    options.dataDir = std::filesystem::temp_directory_path() / ("volley-skins-" + std::to_string(::getpid()));
    std::filesystem::remove_all(options.dataDir);
    const engine::Color violet(0.5f, 0.1f, 0.9f, 1);
    {
        // The braces end this game before the next one opens the same directory, so the second can
        // know the violet sky only from the store.
        GameSceneFixture game(options);
        game.Wait();
        arcade::SkinsManager::Instance()->Skins()[0]->SetColor(ColorTag("Sky"), violet);
        arcade::SkinsSerializeManager::Instance()->SaveCurrentSkins();
    }
    {
        GameSceneFixture again(options);
        again.Wait();
        EXPECT_EQ(again.world.FindFirst<engine::Camera>()->ClearColor, violet);
        // The authored set has a count of its own, apart from SkinCount, and saving the custom set
        // has not disturbed it.
        EXPECT_EQ(again.world.Store().GetInt("DefaultSkinCount"), 6);
        // The authored set, written on the first run, is what a reset brings back.
        arcade::SkinsSerializeManager::Instance()->ResetSkins();
        const auto meadow = engine::Assets::Load<Skin>("skins/meadow");
        EXPECT_EQ(arcade::SkinsManager::Instance()->Skins()[0]->GetColor(ColorTag("Sky")),
                  meadow->GetColor(ColorTag("Sky")));
        EXPECT_EQ(again.world.Store().GetInt("SkinCount"), 0);
    }
    std::filesystem::remove_all(options.dataDir);
}

// A stored custom set the game cannot use whole, found at the next start: the themes stay on, taken
// from the authored set or from the stored texts there are, never an empty list or white skins.
TEST(SkinsGameTest, AStoredSkinCountThatDoesNotMatchItsTextsLeavesTheThemesOn) {
    struct Case {
        const char* name;
        int count;
        bool saveTexts; // the authored set saved as the custom one first
        size_t skins;
    };
    // In the last case the save leaves texts for 6 skins while the count claims 10. All three must
    // still come up with 6 skins.
    for (const Case& c : {Case{"a negative count", -1, true, 6}, Case{"a count with no texts", 6, false, 6},
                          Case{"a count above the texts", 10, true, 6}}) {
        SCOPED_TRACE(c.name);
        engine::TestWorldOptions options;
        options.dataDir =
            std::filesystem::temp_directory_path() / ("volley-skincount-" + std::to_string(::getpid()));
        std::filesystem::remove_all(options.dataDir);
        {
            GameSceneFixture game(options);
            game.Wait();
            if (c.saveTexts)
                arcade::SkinsSerializeManager::Instance()->SaveCurrentSkins();
            // Written after the save, so that the mismatched count is the last one stored.
            game.world.Store().SetInt("SkinCount", c.count);
        }
        // Two starts in a row: the second must come up just as well from whatever the first left
        // in the store.
        for (int run = 0; run < 2; ++run) {
            GameSceneFixture again(options);
            again.Wait();
            const auto& skins = arcade::SkinsManager::Instance()->Skins();
            // Stops here on a wrong size, since an empty list would let the loop over the skins
            // pass without a check.
            ASSERT_EQ(skins.size(), c.skins) << "run " << run;
            const auto meadow = engine::Assets::Load<Skin>("skins/meadow");
            EXPECT_EQ(again.world.FindFirst<engine::Camera>()->ClearColor, meadow->GetColor(ColorTag("Sky")));
            for (const auto& skin : skins)
                EXPECT_NE(skin->GetColor(ColorTag("Sky")), engine::Color::White()) << skin->Name();
        }
        std::filesystem::remove_all(options.dataDir);
    }
}

} // namespace
} // namespace volleytest
