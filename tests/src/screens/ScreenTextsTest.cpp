/*
 * Feeds known values to the level, score and coin managers, or straight to the widgets, and
 * compares the texts, colours and fill amounts that the screens then show. The tests build their
 * own game scene and reach labels by scene path, so moving an object in the scene can fail them as
 * surely as a wrong text. Where play must be under way, a test waits for the scene, touches the
 * screen, and only then changes the progress or the score.
 */
#include "engine/core/Transform.h"
#include "engine/tween/TweenComponent.h"
#include "engine/ui/UiImage.h"
#include "src/core/CoinsManager.h"
#include "src/screens/AimPanel.h"
#include "src/screens/FillProgressSlider.h"
#include "src/screens/LosePanel.h"
#include "src/screens/ScorePanel.h"
#include "src/screens/StageProgressSlider.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

TEST(ScreenTextsTest, TheLoseScreenTruncatesTheProgressTowardZero) {
    // Rounding to nearest would turn 0.999 into 100% and 0.555 into 56%, so these two rows tell
    // truncation from rounding.
    const std::vector<std::pair<float, std::string>> cases = {
        {0.f, "0% Complete"}, {0.999f, "99% Complete"}, {1.f, "100% Complete"}, {0.555f, "55% Complete"}};
    for (const auto& [progress, text] : cases) {
        SCOPED_TRACE(text);
        GameSceneFixture game;
        game.Wait();
        game.ClickAt({540, 900});
        game.Level().UpdateProgress(progress);
        game.Level().LoseLevel();
        game.Wait();
        EXPECT_EQ(game.Text("Canvas/Lose/Card/Complete"), text);
        EXPECT_FLOAT_EQ(game.Object("Canvas/Lose/Card/Progress/Fill").GetComponent<engine::UiImage>()->FillAmount(),
                        progress);
    }
}

TEST(ScreenTextsTest, StageIndicatorsLightByProgressAndTheFillBarAnnouncesEveryFullAssignment) {
    GameSceneFixture game;
    auto* stages = game.Object("Canvas/Level Progress/Bar/Stages").GetComponent<volley::StageProgressSlider>();
    ASSERT_EQ(stages->indicators.size(), 10u);
    auto lit = [&] {
        int n = 0;
        // Only alpha decides whether an indicator is lit.
        for (const auto& i : stages->indicators)
            n += i->GetColor().a > 0.6f ? 1 : 0;
        return n;
    };
    // Of ten indicators, 0.095 is 0.95 of one and still lights it, so the count is not truncated.
    // Values outside 0 to 1 hold at 0 or 10, and the drop from 1.7 to -0.3 makes lit indicators go
    // dark again.
    const std::vector<std::pair<float, int>> cases = {{0.f, 0}, {0.5f, 5}, {1.f, 10}, {1.7f, 10}, {-0.3f, 0}, {0.3f, 3}, {0.095f, 1}};
    for (const auto& [progress, expected] : cases) {
        stages->SetFill(progress);
        EXPECT_EQ(lit(), expected) << progress;
    }
    // The colour keeps its red, green and blue.
    EXPECT_FLOAT_EQ(stages->indicators[0]->GetColor().r, 1.f);

    auto* fill = game.Object("Canvas/Level Progress/Bar/Fill").GetComponent<volley::FillProgressSlider>();
    int filled = 0;
    // Of the three fills below, 1 and 3 reach the top and are announced, while 0.5 is not; 3 is
    // then stored as 1.
    fill->onFilled.Add([&] { ++filled; });
    fill->SetFill(1.f);
    fill->SetFill(0.5f);
    fill->SetFill(3.f);
    EXPECT_EQ(filled, 2);
    EXPECT_FLOAT_EQ(fill->GetFill(), 1.f);
}

TEST(ScreenTextsTest, TheAimMeterPicksTheBandAndSideByTheArrowsAngle) {
    GameSceneFixture game;
    auto* aim = PanelManager::GetPanel<volley::AimPanel>();
    ASSERT_NE(aim, nullptr);
    aim->ShowMeter(true);
    EXPECT_EQ(aim->BigText[1]->Text(), "x120");
    EXPECT_EQ(aim->PerfectText->Text(), "x200");
    engine::Transform& arrow = aim->ArrowAnimation->GetTransform();
    // Both sides of zero count alike: 350 lies 10 degrees away, and 320 and 40 both lie 40 degrees
    // away and give 60.
    const std::vector<std::pair<float, int>> cases = {{350.f, 120}, {3.f, 200}, {80.f, 30}, {320.f, 60}, {300.f, 30}, {40.f, 60}};
    for (const auto& [angle, count] : cases) {
        arrow.SetLocalEulerAngles({0, 0, angle});
        EXPECT_EQ(aim->GetNumberOfArrows(), count) << angle;
        EXPECT_FALSE(aim->ArrowAnimation->IsPlaying());
    }
}

TEST(ScreenTextsTest, TheScoreCountsUpOrJumpsAndTheBestScoreUsesItsFormat) {
    GameSceneFixture game;
    game.Wait();
    game.ClickAt({540, 900});
    game.Wait();
    auto* score = PanelManager::GetPanel<volley::ScorePanel>();
    game.Score().SetScore(9);
    game.world.Step(3);
    // Three frames after the change the label must be caught between the old score and 9, which a
    // jump would fail.
    const int midway = score->ShownScore();
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 9);
    game.world.Step(30);
    // The volley the starting touch loosed may add kills meanwhile.
    const int now = game.Score().Score();
    EXPECT_GE(now, 9);
    EXPECT_EQ(game.Text("Canvas/Playing/Score/Value"), std::to_string(now));
    EXPECT_EQ(game.Text("Canvas/Playing/Score/Best"), "Best: " + std::to_string(game.Score().BestScore()));
    EXPECT_GE(game.Score().BestScore(), now);

    score->TweenScore = false;
    // No frame is stepped after this, so without the tween the label has to be right at once.
    game.Score().SetScore(12);
    EXPECT_EQ(game.Text("Canvas/Playing/Score/Value"), "12");
}

TEST(ScreenTextsTest, TheCoinLabelFollowsTheStoredTotal) {
    GameSceneFixture game;
    game.Wait();
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "0");
    arcade::CoinsManager::Instance()->SetCoins(14);
    EXPECT_EQ(game.Text("Canvas/Coins/Pill/Value"), "14");
}

} // namespace
} // namespace volleytest
