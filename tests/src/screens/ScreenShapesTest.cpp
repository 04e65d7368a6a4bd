#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectMask.h"
#include "src/panels/ZelPanel.h"
#include "src/screens/LosePanel.h"
#include "src/screens/PlayingPanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace volleytest {
namespace {

using arcade::PanelManager;

constexpr float kSlack = 1.f; // pixels

bool Inside(glm::vec2 low, glm::vec2 high, glm::vec2 screen) {
    return low.x >= -kSlack && low.y >= -kSlack && high.x <= screen.x + kSlack && high.y <= screen.y + kSlack;
}

// The buttons and texts of the open screens that are not wholly on the screen. A closed panel is
// skipped with everything under it (it may wait off the screen); inside a scrolling area only the
// area itself must be on the screen.
void FindClipped(const engine::SceneObject& object, glm::vec2 screen, std::vector<std::string>& clipped) {
    if (!object.ActiveInHierarchy())
        return;
    if (const auto* panel = object.GetComponent<arcade::ZelPanel>(); panel && !panel->IsOpened())
        return;
    const auto* rect = object.GetComponent<engine::RectTransform>();
    const auto* label = object.GetComponent<engine::RichTextLabel>();
    const bool shown = object.GetComponent<engine::Button>() || object.GetComponent<engine::RectMask>() ||
                       (label && !label->Text().empty());
    if (rect && shown) {
        const auto corners = rect->GetWorldCorners();
        if (!Inside(glm::vec2(corners[0]), glm::vec2(corners[2]), screen))
            clipped.push_back(object.Path());
    }
    if (object.GetComponent<engine::RectMask>())
        return;
    for (const auto& child : object.Children())
        FindClipped(*child, screen, clipped);
}

std::vector<std::string> Clipped(const GameSceneFixture& game, glm::vec2 screen) {
    std::vector<std::string> clipped;
    for (const char* root : {"Canvas/Level Progress", "Canvas/Coins", "Canvas/Start", "Canvas/Playing",
                             "Canvas/Win", "Canvas/Lose"})
        FindClipped(game.Object(root), screen, clipped);
    // The posts' count signs stand in the scene; the camera must show them whole.
    const engine::Camera& camera = *engine::Camera::main();
    for (engine::MeshRenderer* shield : game.world.FindAll<engine::MeshRenderer>()) {
        const engine::SceneObject* sign = shield->Owner().Parent();
        if (shield->Owner().Name() != "Shield" || !sign ||
            (sign->Name() != "Gate Sign" && sign->Name() != "Wall Sign"))
            continue;
        const engine::Bounds bounds = shield->WorldBounds();
        glm::vec2 low(1e9f), high(-1e9f);
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p(corner & 1 ? bounds.max.x : bounds.min.x,
                              corner & 2 ? bounds.max.y : bounds.min.y,
                              corner & 4 ? bounds.max.z : bounds.min.z);
            const glm::vec2 s(camera.WorldToScreenPoint(p));
            low = glm::min(low, s);
            high = glm::max(high, s);
        }
        if (!Inside(low, high, screen))
            clipped.push_back(sign->Path());
    }
    return clipped;
}

// Phones taller than 9:16 cut the menu's close button at the right and the gate's count sign at the
// left; every screen, the menu included, must fit each shape whole.
TEST(ScreenShapesTest, EveryButtonTextAndPostSignIsWhollyOnTheScreenAtEveryShape) {
    using Texts = std::vector<std::string>;
    for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(1170, 2532), glm::vec2(1080, 2400),
                                   glm::vec2(390, 844), glm::vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        GameSceneFixture game(screen);
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
        EXPECT_EQ(Clipped(game, screen), Texts{}) << "start";

        game.Click("Canvas/Start/Menu/Button");
        game.Wait();
        for (const char* tab : {"Canvas/Start/Menu/Drawer/Frame/Tabs/Sound Tab",
                                "Canvas/Start/Menu/Drawer/Frame/Tabs/Themes Tab",
                                "Canvas/Start/Menu/Drawer/Frame/Tabs/Upgrades Tab"}) {
            game.Click(tab);
            game.Wait();
            ASSERT_TRUE(game.Object("Canvas/Start/Menu/Drawer").GetComponent<arcade::ZelPanel>()->IsOpened());
            EXPECT_EQ(Clipped(game, screen), Texts{}) << tab;
        }
        game.Click("Canvas/Start/Menu/Drawer/Frame/Close");
        game.Wait();
        ASSERT_FALSE(game.Object("Canvas/Start/Menu/Drawer").GetComponent<arcade::ZelPanel>()->IsOpened());

        game.ClickAt(screen * 0.5f);
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::PlayingPanel>());
        EXPECT_EQ(Clipped(game, screen), Texts{}) << "playing";

        game.Level().WinLevel();
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::WinPanel>());
        EXPECT_EQ(Clipped(game, screen), Texts{}) << "win";
        game.Click("Canvas/Win/Card/Button");
        game.Wait();
        game.ClickAt(screen * 0.5f);
        game.Wait();
        game.Level().LoseLevel();
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::LosePanel>());
        EXPECT_EQ(Clipped(game, screen), Texts{}) << "lose";
    }
}

struct ScreenBox {
    glm::vec2 low, high;
    bool Overlaps(const ScreenBox& o) const {
        return low.x < o.high.x && o.low.x < high.x && low.y < o.high.y && o.low.y < high.y;
    }
    bool Holds(const ScreenBox& o) const {
        return o.low.x >= low.x - kSlack && o.low.y >= low.y - kSlack && o.high.x <= high.x + kSlack &&
               o.high.y <= high.y + kSlack;
    }
};

ScreenBox BoxOf(const GameSceneFixture& game, const std::string& path) {
    const auto corners = game.Object(path).GetComponent<engine::RectTransform>()->GetWorldCorners();
    return {glm::vec2(corners[0]), glm::vec2(corners[2])};
}

// Far down the road, at level 13 and later, the enemies fill the top of the view: the run score sits
// on its own backing in the HUD's top row, between the pause button and the coins, reaches no lower
// than they do, and on a wide screen keeps off the road.
TEST(ScreenShapesTest, TheRunScoreSitsOnItsBackingInTheTopRowAtEveryShape) {
    for (const glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(1080, 2400), glm::vec2(1920, 1080)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        GameSceneFixture game(screen);
        game.Wait();
        game.ClickAt(screen * 0.5f);
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::PlayingPanel>());
        const ScreenBox backing = BoxOf(game, "Canvas/Playing/Score/Backing");
        for (const char* text : {"Caption", "Value", "Best"})
            EXPECT_TRUE(backing.Holds(BoxOf(game, std::string("Canvas/Playing/Score/") + text))) << text;
        const ScreenBox pause = BoxOf(game, "Canvas/Pause/Button");
        const ScreenBox coins = BoxOf(game, "Canvas/Coins/Pill");
        EXPECT_FALSE(backing.Overlaps(pause));
        EXPECT_FALSE(backing.Overlaps(coins));
        EXPECT_GE(backing.low.y, std::min(pause.low.y, coins.low.y) - kSlack) << "no lower than the row";
        // On a wide screen the road runs up the middle: the score keeps beside it, over the ground.
        if (screen.x > screen.y) {
            EXPECT_LT(backing.high.x, screen.x / 3.f);
        }
    }
}

} // namespace
} // namespace volleytest
