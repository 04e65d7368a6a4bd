#include "engine/core/Time.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

// A level completed from code while its volley's slow motion runs (not by the result screen's button,
// which comes after it): the next level starts at normal speed, and stays there until its first shot.
TEST(LevelLeavingTest, CompletingALevelDuringItsSlowMotionStartsTheNextAtNormalSpeed) {
    GameSceneFixture game;
    game.Wait();
    const float step = engine::Time::fixedDeltaTime();
    game.ClickAt({540, 900}); // the start screen's tap starts the level
    game.Wait();
    ASSERT_TRUE(game.Level().IsPlaying());
    game.world.Input().SetMousePosition({540, 1300});
    game.world.Input().SetMouseButton(0, true);
    game.world.Step(20);
    game.world.Input().SetMousePosition({560, 1100});
    game.world.Step(10);
    game.world.Input().SetMouseButton(0, false);
    for (int i = 0; i < 240 && engine::Time::timeScale() > 0.5f; ++i)
        game.world.Step(1);
    ASSERT_LT(engine::Time::timeScale(), 0.5f) << "the volley's slow motion is on";

    const int level = game.Level().Level();
    game.Level().WinLevel();
    game.Level().CompleteLevel();
    game.world.Step(90);
    ASSERT_EQ(game.Level().Level(), level + 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), step);
}

} // namespace
} // namespace volleytest
