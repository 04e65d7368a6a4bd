/*
 * Plays the game's first level through simulated touches and stepped frames, then checks the arrow
 * count given by the volley meter and the progress given by dead enemies. The two tests share a
 * fixture that gets past the starting tap and leaves the archer idle with the needle free. From
 * there a touch goes through the world's input and takes effect when a frame is stepped, so input
 * is set first, then the world steps, then results are read.
 */
#include "engine/core/Transform.h"
#include "engine/tween/TweenComponent.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/AimMeterVolley.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "src/screens/AimPanel.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using arcade::PanelManager;

// The game's first level, started and waited out past the volley the starting tap looses.
struct StartedLevel {
    GameSceneFixture game;
    volley::ArcherBehaviour* archer = nullptr;
    volley::AimPanel* meter = nullptr;

    // The aim point must move before the click, because the click itself looses the first volley.
    // The second wait lets that shot end, so the tests begin with an archer that can load.
    StartedLevel() {
        game.Wait();
        // The starting tap's volley comes down just ahead of the wall, on none of the enemies.
        if (auto* player = game.world.FindFirst<volley::PlayerBehaviour>())
            player->AimTransform->SetPosition(player->GetTransform().Position() + glm::vec3(0.f, 0.f, 7.f));
        game.ClickAt({540, 900});
        game.Wait();
        archer = game.world.FindFirst<volley::ArcherBehaviour>();
        meter = PanelManager::GetPanel<volley::AimPanel>();
    }
    // Degrees about z, written straight to the transform that the needle's animation turns, so a
    // test picks an angle without timing the swing.
    void SetNeedle(float degrees) {
        meter->ArrowAnimation->GetTransform().SetLocalEulerAngles({0, 0, degrees});
    }
    // The step lets the game see the button down before Release lifts it.
    void Press() {
        game.world.Input().SetMousePosition({540, 800});
        game.world.Input().SetMouseButton(0, true);
        game.world.Step(1);
    }
    void Release() {
        game.world.Input().SetMouseButton(0, false);
        game.world.Step(1);
    }
};

TEST(VolleyMeterTest, TheTouchThatLoadsAVolleyTakesTheMetersCountAndTheNeedleSwingsAgainAfterTheShot) {
    // Needle angle in degrees and the arrows expected. 350 is ten degrees on the other side of
    // zero.
    const std::pair<float, int> cases[] = {{3.f, 200}, {350.f, 120}, {40.f, 60}, {80.f, 30}};
    for (const auto& [needle, count] : cases) {
        SCOPED_TRACE(needle);
        StartedLevel level;
        ASSERT_TRUE(level.game.Level().IsPlaying());
        ASSERT_FALSE(level.archer->IsShooting());
        level.SetNeedle(needle);
        level.Press();
        EXPECT_TRUE(level.archer->IsLoaded());
        EXPECT_EQ(level.archer->NumberOfArrows, count);
        EXPECT_EQ(int(level.archer->CurrentArrows().size()), count)
            << "the volley loaded has the meter's count";
        EXPECT_FALSE(level.meter->ArrowAnimation->IsPlaying()) << "the needle stops where the finger landed";
        level.Release();
        ASSERT_TRUE(level.archer->IsShooting());
        // A touch during the shot loads nothing and leaves the needle be.
        level.SetNeedle(3.f);
        level.Press();
        level.Release();
        EXPECT_EQ(level.archer->NumberOfArrows, count);
        // The limit of 600 frames keeps a shot that never ends from hanging the test.
        for (int frame = 0; frame < 600 && level.archer->IsShooting(); ++frame)
            level.game.world.Step(1);
        level.game.world.Step(2);
        EXPECT_TRUE(level.meter->ArrowAnimation->IsPlaying()) << "swinging again for the next volley";
    }
}

TEST(KillProgressTest, TheLevelsProgressIsTheShareOfItsEnemiesDead) {
    StartedLevel level;
    ASSERT_TRUE(level.game.Level().IsPlaying());
    std::vector<volley::AIBehaviour*> enemies = level.game.world.FindAll<volley::AIBehaviour>();
    ASSERT_GE(enemies.size(), 4u);
    // Enemies already dead count too: with ten enemies and one dead, two more kills must give
    // 3/10.
    int dead = 0;
    for (volley::AIBehaviour* enemy : enemies)
        dead += enemy->IsDead() ? 1 : 0;
    // Kill two more of those still standing, as arrows would.
    int killed = 0;
    for (volley::AIBehaviour* enemy : enemies)
        if (!enemy->IsDead() && killed < 2) {
            enemy->Die();
            ++killed;
        }
    ASSERT_EQ(killed, 2);
    level.game.world.Step(1);
    EXPECT_FLOAT_EQ(level.game.Level().Progress(), float(dead + 2) / float(enemies.size()));
}

} // namespace
} // namespace volleytest
