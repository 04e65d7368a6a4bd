#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"
#include "src/screens/DebugBuild.h"
#include "src/screens/LosePanel.h"
#include "src/screens/PlayingPanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

// Wins or loses the level being played: the debug keys where the build has them, the lifecycle
// itself otherwise (the gameplay that ends levels arrives later).
void EndLevel(GameSceneFixture& game, bool win) {
    // This is not a template, so the branch not taken is compiled too: both must stay valid in
    // every kind of build.
    if constexpr (volley::IS_DEBUG_BUILD) {
        game.Key(win ? 'w' : 'l');
    } else {
        if (win)
            game.Level().WinLevel();
        else
            game.Level().LoseLevel();
        // The lifecycle was called directly, outside a frame; one step lets the scene react before
        // the caller goes on.
        game.world.Step(1);
    }
}

TEST(GameLoopTest, StartTouchResultAndBackToTheStartScreenForAWinAndALoss) {
    GameSceneFixture game;
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_EQ(game.Text("Canvas/Start/Best"), "Best: 0");
    EXPECT_FALSE(PanelManager::GetPanel<volley::PlayingPanel>()->Owner().ActiveSelf());

    // A touch anywhere starts the level and brings up the HUD.
    game.ClickAt({540, 900});
    game.Wait();
    EXPECT_TRUE(game.Level().IsPlaying());
    EXPECT_TRUE(PanelManager::IsOpen<volley::PlayingPanel>());
    EXPECT_FALSE(PanelManager::GetPanel<volley::StartPanel>()->Owner().ActiveSelf());
    EXPECT_EQ(game.Text("Canvas/Level Progress/Bar/Current Badge/Current"), "1");
    EXPECT_EQ(game.Text("Canvas/Level Progress/Bar/Next Badge/Next"), "2");
    // The volley the starting touch loosed came down ahead of the first goblins: the HUD counts its kills.
    EXPECT_EQ(game.Text("Canvas/Playing/Score/Value"), std::to_string(game.Score().Score()));

    game.Score().SetScore(7);
    EndLevel(game, true);
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::WinPanel>());
    EXPECT_FALSE(PanelManager::GetPanel<volley::PlayingPanel>()->Owner().ActiveSelf());
    EXPECT_EQ(game.Text("Canvas/Win/Card/Level"), "Level 1");
    EXPECT_EQ(game.Text("Canvas/Win/Card/Score"), "7");
    EXPECT_EQ(game.Text("Canvas/Win/Card/Best"), "7");

    game.Click("Canvas/Win/Card/Button");
    game.Wait();
    EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_EQ(game.Level().Level(), 2);
    EXPECT_EQ(game.Text("Canvas/Start/Best"), "Best: 7");
    EXPECT_EQ(game.Text("Canvas/Level Progress/Bar/Current Badge/Current"), "2");
    EXPECT_EQ(game.Text("Canvas/Level Progress/Bar/Next Badge/Next"), "3");

    // The next level, lost.
    game.ClickAt({200, 300});
    game.Wait();
    ASSERT_TRUE(game.Level().IsPlaying());
    game.Level().UpdateProgress(0.4f);
    EndLevel(game, false);
    game.Wait();
    ASSERT_TRUE(PanelManager::IsOpen<volley::LosePanel>());
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Level"), "Level 2");
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Complete"), "40% Complete");
    // The volley the starting touch loosed may have added a kill to the 7 of the first level.
    EXPECT_GE(game.Score().BestScore(), 7);
    EXPECT_EQ(game.Text("Canvas/Lose/Card/Best"), "Best: " + std::to_string(game.Score().BestScore()));
    // A touch on the result screen's backdrop is no new input.
    game.ClickAt({540, 1800});
    EXPECT_TRUE(game.Level().IsLost());

    game.Click("Canvas/Lose/Card/Button");
    game.Wait();
    EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
    EXPECT_EQ(game.Level().Level(), 2) << "a loss does not advance";
    EXPECT_TRUE(game.Level().IsNotPlaying());
}

TEST(GameLoopTest, ATouchWhileTheStartScreenClosesStartsNothingMore) {
    GameSceneFixture game;
    game.Wait();
    game.ClickAt({540, 900});
    // There is deliberately no Wait() before the next touch, as it would let the start screen
    // finish closing and the test would miss the moment it is about.
    ASSERT_TRUE(game.Level().IsPlaying());
    // A second touch during the hand-over: the start screen no longer listens.
    game.ClickAt({540, 900});
    game.Wait();
    EXPECT_TRUE(game.Level().IsPlaying());
    EXPECT_TRUE(PanelManager::IsOpen<volley::PlayingPanel>());
}

TEST(GameLoopTest, TheSceneWorksInLandscapeToo) {
    // The same round on a screen wider than it is high, with the first touch at its centre, 960 by
    // 540. Ending on the start screen at level 2 shows that the touch, the result screen and its
    // button work in this layout.
    GameSceneFixture game({1920, 1080});
    game.Wait();
    game.ClickAt({960, 540});
    game.Wait();
    EndLevel(game, true);
    game.Wait();
    game.Click("Canvas/Win/Card/Button");
    game.Wait();
    EXPECT_EQ(game.Level().Level(), 2);
    EXPECT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
}

TEST(GameLoopTest, TheMusicLoopsFromTheStartAndTheFeedbackManagersAreThere) {
    GameSceneFixture game;
    game.Wait();
    engine::Ref<arcade::AudioManager> audio = arcade::AudioManager::Instance();
    ASSERT_TRUE(audio);
    ASSERT_TRUE(audio->MusicAudioSource());
    ASSERT_TRUE(audio->SFXAudioSource());
    const engine::AudioSource& music = *audio->MusicAudioSource();
    EXPECT_TRUE(music.IsPlayingClip());
    EXPECT_TRUE(music.Loop());
    EXPECT_EQ(music.Clip()->Path(), "audio/music_loop");
    EXPECT_FALSE(audio->MusicMuted());
    EXPECT_FALSE(audio->SFXAudioSource()->IsPlaying()) << "effects wait for the game";
    EXPECT_TRUE(arcade::HapticManager::Instance());
}

} // namespace
} // namespace volleytest
