#include "engine/core/Transform.h"
#include "src/gameplay/EffectsManager.h"
#include "src/screens/LosePanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/TextPopUp.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace volleytest {
namespace {

using arcade::PanelManager;

// The texts of the pop-ups on the game's pop-up panel that are not going away this frame.
std::vector<std::string> PopUpTexts(const GameSceneFixture& game) {
    std::vector<std::string> texts;
    for (volley::TextPopUp* popUp :
         game.Object("Canvas/PopUps/Content").GetComponentsInChildren<volley::TextPopUp>(true))
        if (!popUp->Owner().IsMarkedForDestruction())
            texts.push_back(popUp->Label()->Text());
    return texts;
}

// A "Perfect!" loosed just before the level ends used to stay over the result card and then over the
// next start screen's title.
TEST(PopUpPanelTest, AResultAndTheNextLevelClearThePopUpsOfThePlayBeforeThem) {
    struct Case {
        const char* name;
        std::function<void(arcade::LevelManager&)> end;
        const char* button;
    };
    const Case cases[] = {
        {"won", [](arcade::LevelManager& level) { level.WinLevel(); }, "Canvas/Win/Card/Button"},
        {"lost", [](arcade::LevelManager& level) { level.LoseLevel(); }, "Canvas/Lose/Card/Button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSceneFixture game;
        game.Wait();
        game.ClickAt({540, 900});
        ASSERT_EQ(game.Level().LevelState(), arcade::LevelStateType::Playing);
        volley::EffectsManager& effects = *volley::EffectsManager::Instance();
        effects.ShowBigText("Perfect!", glm::vec3(0.f, 0.f, 8.f));
        game.world.Step(5);
        ASSERT_EQ(PopUpTexts(game), std::vector<std::string>{"Perfect!"});

        // What the result itself shows, in the same frame, is its own and stays.
        engine::Subscription result =
            (c.name == std::string("won") ? game.Level().OnLevelWin() : game.Level().OnLevelLose())
                .Subscribe([&] { effects.ShowText("+5", glm::vec3(0.f, 0.f, 8.f)); });
        c.end(game.Level());
        EXPECT_EQ(PopUpTexts(game), std::vector<std::string>{"+5"});
        result.Reset();
        game.world.Step(1);
        EXPECT_EQ(PopUpTexts(game), std::vector<std::string>{"+5"});

        // Shown while the card is up, then the card's button moves on: the start screen opens clean.
        game.Wait();
        effects.ShowBigText("Perfect!");
        game.world.Step(2);
        game.Click(c.button);
        EXPECT_TRUE(PopUpTexts(game).empty());
        game.Wait();
        EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
        EXPECT_TRUE(PopUpTexts(game).empty());
    }
}

} // namespace
} // namespace volleytest
