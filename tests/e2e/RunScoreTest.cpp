#include "engine/core/World.h"
#include "src/screens/LosePanel.h"
#include "src/screens/RunEndNote.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

TEST(RunScoreTest, TheNoteSaysTheNextRunStartsFromZeroAndWhenTheRunWasTheBest) {
    engine::TestWorld world;
    auto& note = world.Add<volley::RunEndNote>();
    struct Case {
        int score, best;
        bool bestRun;
    };
    for (const Case& c : {Case{0, 0, false}, Case{7, 7, true}, Case{7, 12, false}, Case{12, 12, true}})
        EXPECT_EQ(note.NoteFor(c.score, c.best), c.bestRun ? note.BestRunText : note.Text)
            << c.score << " of " << c.best;
}

// The score is a run of won levels: a loss shows where the run ended against the best, and the retry
// starts a new run from 0 while the best keeps the old one.
TEST(RunScoreTest, ARetryAfterALossStartsTheRunFromZeroAndTheBestKeepsIt) {
    GameSceneFixture game;
    game.Wait();
    EXPECT_EQ(game.Text("Canvas/Playing/Score/Caption"), "RUN SCORE");
    game.Level().StartLevel();
    game.world.Step(2);
    game.Score().SetScore(9);
    game.Level().WinLevel();
    game.Wait();
    game.Click("Canvas/Win/Card/Button");
    game.Wait();

    game.Level().StartLevel();
    game.world.Step(2);
    game.Score().SetScore(game.Score().Score() + 3);
    game.Level().LoseLevel();
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::LosePanel>());
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Score Caption"), "RUN ENDED AT");
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Score"), "12");
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Best"), "Best: 12");
    const auto& note = *engine::World::Current().FindFirst<volley::RunEndNote>();
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Note"), note.BestRunText);

    game.Click("Canvas/Lose/Card/Button");
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_EQ(game.Score().Score(), 0) << "the retry is a new run";
    EXPECT_EQ(game.Score().BestScore(), 12);
    EXPECT_EQ(game.Level().Level(), 2);

    // The retry lost too, short of the best: the note says so.
    game.Level().StartLevel();
    game.world.Step(2);
    game.Score().SetScore(4);
    game.Level().LoseLevel();
    game.Wait();
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Score"), "4");
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Best"), "Best: 12");
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Note"), note.Text);
}

} // namespace
} // namespace volleytest
