/*
 * Plays the start screen's menu in the game's scene with clicks, drags, flicks and the wheel, then
 * checks what the player would see. MenuFixture adds finger gestures and lookups by scene path to
 * GameSceneFixture, and a test typically waits for the start screen, acts, lets the scene settle
 * and only then reads texts, panel states and positions. A touch on the start screen itself starts
 * the level, so the tests keep asking that a gesture meant for the menu does not. Each test builds
 * its own scene; the sound test builds two in turn on one data directory, to see what outlives a
 * restart.
 */
#include "engine/core/Assets.h"
#include "engine/core/KeyValueStore.h"
#include "engine/ui/UiImage.h"
#include "src/analytics/Analytics.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"
#include "src/panels/ZelPanel.h"
#include "src/screens/MuteSwitch.h"
#include "src/screens/SkinPage.h"
#include "src/screens/SkinsCarouselPages.h"
#include "src/screens/StartPanel.h"
#include "src/skins/SkinsManager.h"
#include "src/widgets/ZelCarousel.h"
#include "src/widgets/ZelScrollList.h"
#include "tests/src/screens/GameSceneFixture.h"
#include "tests/support/MouseGestures.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace volleytest {
namespace {

using arcade::ZelPanel;

// The tests append to this path to reach parts of the drawer, wrapping it in std::string first
// because two C strings cannot be added. kCarousel spells the same prefix out again, so moving the
// drawer in the scene means changing both.
constexpr const char* kDrawer = "Canvas/Start/Menu/Drawer";
constexpr const char* kCarousel = "Canvas/Start/Menu/Drawer/Frame/Themes/Carousel";

// The game's scene with a finger.
struct MenuFixture : GameSceneFixture {
    using GameSceneFixture::GameSceneFixture;

    // Makes a new MouseGestures on each call, so a press, a drag and a release made through
    // separate calls are one gesture only by way of the world they share.
    MouseGestures Finger() { return MouseGestures{world}; }
    // The path must name an object that has a ZelPanel, as the component is dereferenced without a
    // check.
    ZelPanel& Panel(const std::string& path) const { return *Object(path).GetComponent<ZelPanel>(); }
    ZelPanel& Drawer() const { return Panel(kDrawer); }
    arcade::ZelCarousel& Carousel() const { return *Object(kCarousel).GetComponent<arcade::ZelCarousel>(); }
    volley::SkinsCarouselPages& Pages() const {
        return *Object(kCarousel).GetComponent<volley::SkinsCarouselPages>();
    }
    // Finds the page whose transform is the carousel's selected one, compared by address. The
    // result is a slot in Pages(), not the number of a skin: when the pages are a window on a
    // longer list, slot i shows skin FirstSkin() + i.
    int SelectedPage() const {
        const auto& pages = Pages().Pages();
        for (size_t i = 0; i < pages.size(); ++i)
            if (Carousel().SelectedTransform.Get() == &pages[i]->GetTransform())
                return int(i);
        // No page is selected. This value must not go on to List or ListCentre, where the cast to
        // size_t would make a huge index of it.
        return -1;
    }
    arcade::ZelScrollList& List(int page) const {
        return *Pages().Pages()[size_t(page)]->Owner().Find("List")->GetComponent<arcade::ZelScrollList>();
    }
    // Takes the midpoint of two opposite corners: (100, 200) and (980, 1400) give (540, 800). The
    // tests use it both as the place to put the finger and to see where a page has come to rest.
    glm::vec2 ListCentre(int page) const {
        const auto corners = List(page).Owner().GetComponent<engine::RectTransform>()->GetWorldCorners();
        return glm::vec2(corners[0] + corners[2]) * 0.5f;
    }
    // Expects the start screen with the menu closed. The drawer opens on its Sound page and the
    // tab is clicked only after a wait, so Sound is the page that the back button of Themes then
    // leads to.
    void OpenThemes() {
        Click("Canvas/Start/Menu/Button");
        Wait();
        Click(std::string(kDrawer) + "/Frame/Tabs/Themes Tab");
        Wait();
    }
};

TEST(MenuTest, TheButtonOpensTheDrawerOnTheStartScreenWithoutStartingTheLevelAndTheShadeClosesIt) {
    MenuFixture game;
    game.Wait();
    ASSERT_TRUE(game.Drawer().IsClosed());
    EXPECT_TRUE(game.Object("Canvas/Start/Menu/Drawer/Handle").ActiveInHierarchy())
        << "the edge shows its handle";

    game.Click("Canvas/Start/Menu/Button");
    game.Wait();
    EXPECT_TRUE(game.Drawer().IsOpened());
    EXPECT_TRUE(game.Panel("Canvas/Start/Menu/Shade").IsOpened());
    EXPECT_TRUE(game.Panel(std::string(kDrawer) + "/Frame/Sound").IsOpened())
        << "the first tab's page opens with it";
    EXPECT_EQ(game.Text(std::string(kDrawer) + "/Frame/Sound/Nav/Title"), "Sound");
    EXPECT_EQ(game.Text(std::string(kDrawer) + "/Frame/Tabs/Sound Tab/Label"), "Sound");
    EXPECT_FALSE(game.Level().IsPlaying());
    EXPECT_TRUE(arcade::PanelManager::IsOpen<volley::StartPanel>());

    // A tap above the drawer lands on the shade: the menu closes and the level still waits.
    game.ClickAt({540, 1850});
    game.Wait();
    EXPECT_TRUE(game.Drawer().IsClosed());
    EXPECT_FALSE(game.Level().IsPlaying());

    // The start screen's tap still plays, and the menu goes with the start screen.
    game.ClickAt({540, 900});
    game.Wait();
    EXPECT_TRUE(game.Level().IsPlaying());
    EXPECT_FALSE(game.Object("Canvas/Start/Menu").ActiveInHierarchy());
}

TEST(MenuTest, TheDrawerFollowsAFingerUpFromTheBottomEdgeAndAFlickClosesIt) {
    MenuFixture game;
    game.Wait();
    // Heights count from the bottom edge upwards. This is the handle's place with the drawer
    // closed; the last gesture of the test uses it again, which works because the flick before it
    // has closed the drawer.
    const glm::vec2 handle = game.Centre(std::string(kDrawer) + "/Handle");
    ASSERT_LT(handle.y, 100.f) << "the handle sits on the bottom edge";

    // Slowly, two thirds of the way up, held still: the release decides by how far it got.
    game.Finger().Press(handle);
    game.Finger().Drag(handle, {0, 950}, 40);
    // Read while the finger is still down. A handle that began at 40 should now be near 990, give
    // or take 40.
    const float followed = game.Centre(std::string(kDrawer) + "/Handle").y;
    EXPECT_NEAR(followed, handle.y + 950.f, 40.f) << "the drawer stays under the finger";
    // Holding still lets the speed of the drag die away. Released at once, the movement could
    // count as a flick, and the test would no longer show that distance decides.
    game.world.Step(20);
    game.Finger().Release();
    game.Wait();
    EXPECT_TRUE(game.Drawer().IsOpened());
    EXPECT_FALSE(game.Level().IsPlaying());

    // A short quick flick down from its top closes it.
    const glm::vec2 top = game.Centre(std::string(kDrawer) + "/Handle");
    // Starts from the handle's new place, since it went up with the drawer. If 950 is two thirds
    // of the way, the whole way is about 1425, so 250 down is far less than half and only the
    // speed can close the drawer.
    game.Finger().Flick(top, {0, -250}, 4);
    game.Wait();
    EXPECT_TRUE(game.Drawer().IsClosed());

    // A short slow drag up springs back closed.
    game.Finger().Swipe(handle, {0, 200}, 20, 20);
    game.Wait();
    EXPECT_TRUE(game.Drawer().IsClosed());
    EXPECT_FALSE(game.Level().IsPlaying());
}

TEST(MenuTest, TheThemesCarouselHasAPageForEverySkinAndAFlickTurnsOnePage) {
    MenuFixture game;
    game.Wait();
    game.OpenThemes();
    ASSERT_TRUE(game.Panel(std::string(kDrawer) + "/Frame/Themes").IsOpened());
    EXPECT_EQ(game.Text(std::string(kDrawer) + "/Frame/Themes/Nav/Back/Label"), "Sound")
        << "back leads to the last page";
    const auto& skins = arcade::SkinsManager::Instance()->Skins();
    // Holds as long as the game's own themes fit into the carousel's window; a longer list gets
    // fewer pages than skins, as the test with 40 themes shows.
    ASSERT_EQ(game.Pages().Pages().size(), skins.size());
    EXPECT_EQ(game.Pages().Pages()[1]->RowCount(), skins[1]->Colors.size());
    EXPECT_EQ(game.Pages().Pages()[1]->NameText->Text(), "Desert Dusk");
    EXPECT_EQ(game.SelectedPage(), 0) << "level 1 plays the first theme";
    // rfind with position 0 matches only at the start of the text, so whatever follows "Now
    // playing" is left open.
    EXPECT_EQ(game.Pages().Pages()[0]->LevelsText->Text().rfind("Now playing", 0), 0u);

    // A quick sideways flick on the list turns one page, and the list does not scroll.
    const glm::vec2 list = game.ListCentre(0);
    game.Finger().Flick(list, {-260, 20}, 5);
    game.Wait(90);
    EXPECT_EQ(game.SelectedPage(), 1);
    // Exactly zero on purpose: the flick also moved 20 pixels vertically, and none of that may
    // reach the list.
    EXPECT_EQ(game.List(0).Offset(), 0.f);
    EXPECT_NEAR(game.ListCentre(1).x, list.x, 2.f) << "the new page rests in the middle";
    EXPECT_TRUE(game.Drawer().IsOpened()) << "the drawer does not take the page's drag";

    // The other way turns it back, one page only however far the flick goes.
    game.Finger().Flick(game.ListCentre(1), {700, 0}, 5);
    game.Wait(90);
    EXPECT_EQ(game.SelectedPage(), 0);

    // The back button opens the page it names.
    game.Click(std::string(kDrawer) + "/Frame/Themes/Nav/Back");
    game.Wait();
    EXPECT_TRUE(game.Panel(std::string(kDrawer) + "/Frame/Sound").IsOpened());
}

// A long list of themes builds only the pages around the one shown: turning page after page, the
// window follows and every page shows its own theme, with no more pages made.
TEST(MenuTest, ALongThemesListBuildsAFewPagesAroundTheOneShown) {
    MenuFixture game;
    game.Wait();
    auto& manager = *arcade::SkinsManager::Instance();
    const auto meadow = engine::Assets::Load<arcade::Skin>("skins/meadow");
    std::vector<std::shared_ptr<arcade::Skin>> skins;
    for (int i = 0; i < 40; ++i) {
        auto skin = engine::Assets::Create<arcade::Skin>();
        skin->Colors = meadow->Colors;
        skin->Colors.resize(size_t(1 + i % 5)); // each page its own number of rows
        // The page's title is made from this name, "theme_2" showing as "Theme 2", while the
        // page's object carries the name unchanged. Both forms are checked below.
        skin->SetName("theme_" + std::to_string(i + 1));
        skins.push_back(skin);
    }
    manager.SetSkins(skins);
    game.OpenThemes();
    // The page shown and PAGES_AROUND on either side of it: 2 around would make 5.
    constexpr size_t kWindow = 2 * volley::SkinsCarouselPages::PAGES_AROUND + 1;
    // Counted once the themes are open and before any page turns, so the same count after the
    // turns proves that pages are reused.
    const size_t pagesMade = game.world.FindAll<volley::SkinPage>().size();
    ASSERT_EQ(game.Pages().Pages().size(), kWindow);
    EXPECT_LE(pagesMade, kWindow + 1) << "the window and the template";

    for (int turn = 1; turn <= 12; ++turn) {
        SCOPED_TRACE(turn);
        // The slot is asked for again at every turn: it grows while the window still stands at the
        // start of the list, then stays at PAGES_AROUND while the window moves.
        game.Finger().Flick(game.ListCentre(game.SelectedPage()), {-260, 20}, 5);
        game.Wait(90);
        ASSERT_EQ(game.Pages().SelectedSkin(), turn);
        const volley::SkinPage& shown = *game.Pages().Pages()[size_t(game.SelectedPage())];
        EXPECT_EQ(shown.NameText->Text(), "Theme " + std::to_string(turn + 1));
        // The same formula as when the skins were made: turn 7 shows skin 7, which has 1 + 7 % 5 =
        // 3 rows.
        EXPECT_EQ(shown.RowCount(), size_t(1 + turn % 5));
        // The window cannot begin before the first skin. With 2 pages around, turn 1 still begins
        // at 0, turn 3 at 1 and turn 12 at 10.
        EXPECT_EQ(game.Pages().FirstSkin(), std::max(0, turn - volley::SkinsCarouselPages::PAGES_AROUND));
        for (size_t i = 0; i < kWindow; ++i)
            EXPECT_EQ(game.Pages().Pages()[i]->Owner().Name(),
                      "theme_" + std::to_string(game.Pages().FirstSkin() + int(i) + 1));
        EXPECT_NEAR(game.ListCentre(game.SelectedPage()).x, 540.f, 2.f) << "the page rests in the middle";
    }
    EXPECT_EQ(game.world.FindAll<volley::SkinPage>().size(), pagesMade);

    // Back again, past the start of the window it had.
    for (int turn = 11; turn >= 0; --turn) {
        game.Finger().Flick(game.ListCentre(game.SelectedPage()), {260, 20}, 5);
        game.Wait(90);
        ASSERT_EQ(game.Pages().SelectedSkin(), turn);
    }
    EXPECT_EQ(game.Pages().FirstSkin(), 0);
}

TEST(MenuTest, AVerticalDragScrollsAPagesListWithoutTurningThePage) {
    MenuFixture game;
    game.Wait();
    game.OpenThemes();
    // The drag below needs this room; a list that reached its end on the way would stop short of
    // the expected offset.
    ASSERT_GT(game.List(0).MaxOffset(), 500.f) << "the colours do not fit the window";

    const glm::vec2 list = game.ListCentre(0);
    game.Finger().Swipe(list, {15, 400}, 20, 10);
    game.Wait();
    // The finger moves in screen pixels and the offset counts in the list's own units, so the
    // distance is divided by the scale: at a scale of 2, 400 pixels scroll by 200.
    EXPECT_NEAR(game.List(0).Offset(), 400.f / game.List(0).GetTransform().LossyScale().y, 5.f);
    EXPECT_EQ(game.SelectedPage(), 0);
    EXPECT_NEAR(game.ListCentre(0).x, list.x, 1.f);
    EXPECT_TRUE(game.Drawer().IsOpened());

    // The wheel over the list scrolls it, not the page.
    const float before = game.List(0).Offset();
    game.world.Input().SetMousePosition(list);
    game.world.Input().Scroll({0, -1});
    game.Wait();
    // A wheel step of -1 moves towards the end of the list, so the offset grows by one whole
    // WheelStep.
    EXPECT_FLOAT_EQ(game.List(0).Offset(), before + game.List(0).WheelStep);
    EXPECT_EQ(game.SelectedPage(), 0);

    // A flick coasts on to the end and stops there.
    game.Finger().Flick(list, {0, 500}, 3);
    game.Wait(120);
    EXPECT_FLOAT_EQ(game.List(0).Offset(), game.List(0).MaxOffset());
    EXPECT_EQ(game.SelectedPage(), 0);
}

TEST(MenuTest, TheSoundSwitchesShowTheirStateAndARestartKeepsThem) {
    engine::TestWorldOptions options;
    const std::filesystem::path dataDir =
        std::filesystem::temp_directory_path() / ("volley-menu-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left; stored switches would break
    // the check that all begin ON.
    std::filesystem::remove_all(dataDir);
    options.dataDir = dataDir;
    const std::string rows = std::string(kDrawer) + "/Frame/Sound/Rows/";
    const char* switches[] = {"Music", "Sound Effects", "Vibration", "Analytics"};
    {
        // The inner block ends this game before the next one opens the same data directory, which
        // is what makes it a restart.
        MenuFixture game(options);
        // Puts a report in the outbox before sharing goes off, so that finding it empty later
        // means something was removed.
        arcade::Analytics::ReportGameStarted("1");
        game.Wait();
        game.Click("Canvas/Start/Menu/Button");
        game.Wait();
        for (const char* name : switches) {
            EXPECT_EQ(game.Text(rows + name + "/Switch/Label"), "ON") << name;
            game.Click(rows + name + "/Switch");
            game.world.Step(2);
            EXPECT_EQ(game.Text(rows + name + "/Switch/Label"), "OFF") << name;
        }
        EXPECT_TRUE(arcade::AudioManager::Instance()->MusicMuted());
        EXPECT_TRUE(arcade::AudioManager::Instance()->SFXMuted());
        EXPECT_TRUE(arcade::HapticManager::Instance()->Muted());
        EXPECT_FALSE(arcade::Analytics::SharingEnabled());
        EXPECT_TRUE(arcade::AnalyticsOutbox(game.world.Store().GetDatabase()).ReadAll().empty())
            << "sharing off removes the reports not yet sent";
        arcade::Analytics::ReportGameStarted("2");
        game.world.Step(1);
        EXPECT_TRUE(arcade::AnalyticsOutbox(game.world.Store().GetDatabase()).ReadAll().empty())
            << "and keeps no new ones";
        EXPECT_TRUE(game.Drawer().IsOpened()) << "a switch keeps the menu open";
        EXPECT_FALSE(game.Level().IsPlaying());
        // Sound effects back on.
        game.Click(rows + "Sound Effects/Switch");
        // Leaves the switches in different states, so the second game can only pass if each one is
        // restored from its own value.
        game.world.Step(2);
    }
    {
        MenuFixture again(options);
        EXPECT_EQ(again.world.Store().GetInt("MusicMuted"), 1);
        // Switched twice, so stored as 0, not muted.
        EXPECT_EQ(again.world.Store().GetInt("SFXMuted"), 0);
        EXPECT_EQ(again.world.Store().GetInt(arcade::HapticManager::HAPTICS_MUTED_KEY), 1);
        EXPECT_TRUE(arcade::AudioManager::Instance()->MusicAudioSource()->Mute());
        EXPECT_TRUE(arcade::HapticManager::Instance()->Muted());
        again.Wait();
        again.Click("Canvas/Start/Menu/Button");
        again.Wait();
        const auto& on =
            again.Object(rows + "Sound Effects/Switch").GetComponent<volley::MuteSwitch>()->OnColor;
        EXPECT_EQ(again.Text(rows + "Music/Switch/Label"), "OFF");
        EXPECT_EQ(again.Text(rows + "Sound Effects/Switch/Label"), "ON");
        EXPECT_EQ(again.Object(rows + "Sound Effects/Switch").GetComponent<engine::UiImage>()->GetColor(),
                  on);
        EXPECT_EQ(again.Text(rows + "Vibration/Switch/Label"), "OFF");
        // This key counts the other way round from the muted ones: 0 means sharing is off, where 0
        // for a muted key means the sound is on.
        EXPECT_EQ(again.world.Store().GetInt(arcade::Analytics::SHARE_ANALYTICS_KEY), 0);
        EXPECT_EQ(again.Text(rows + "Analytics/Switch/Label"), "OFF");
    }
    std::filesystem::remove_all(dataDir);
}

} // namespace
} // namespace volleytest
