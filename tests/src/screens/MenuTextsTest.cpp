/*
 * Checks how the menu turns content names and theme positions into the text it shows.
 */
#include "src/screens/SkinPage.h"
#include "src/screens/SkinsCarouselPages.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

TEST(MenuTextsTest, ContentNamesReadAsWords) {
    // Runs of capitals and trailing digits stay joined, so UI and Body2 are not split.
    const std::pair<const char*, const char*> cases[] = {
        {"desert_dusk", "Desert Dusk"}, {"GroundPath", "Ground Path"}, {"meadow", "Meadow"},
        {"UI", "UI"},                   {"EnemyBody2", "Enemy Body2"}, {"", ""},
    };
    for (const auto& [name, shown] : cases)
        EXPECT_EQ(volley::SkinPage::DisplayName(name), shown) << name;
}

TEST(MenuTextsTest, AThemesLevelsRepeatEveryCycleOfAllThemes) {
    using volley::SkinsCarouselPages;
    // Theme 1 of 6 with 2 levels each starts at level 1 * 2 + 1 = 3 and comes back every 6 * 2 =
    // 12 levels: 3, 15, 27.
    EXPECT_EQ(SkinsCarouselPages::LevelsText(1, 6, 2), "Levels 3-4, 15-16, 27-28 ...");
    EXPECT_EQ(SkinsCarouselPages::LevelsText(0, 6, 1), "Levels 1, 7, 13 ...");
    EXPECT_EQ(SkinsCarouselPages::LevelsText(0, 1, 3), "Levels 1-3, 4-6, 7-9 ...");
}

} // namespace
} // namespace volleytest
