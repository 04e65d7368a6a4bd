#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace volleytest {
namespace {

// Level 1 with all its goblins but two shot down: the two get through the gate with points to
// spare, so nothing is left to stop and the level must be won, not stand still for ever.
TEST(LevelEndsTest, GoblinsThroughTheGateWithHealthToSpareLeaveALevelThatIsWon) {
    GameSceneFixture game;
    game.Wait();
    // The start tap's volley comes down short of the goblins, so that they all still walk.
    volley::PlayerBehaviour* player = game.world.FindFirst<volley::PlayerBehaviour>();
    ASSERT_NE(player, nullptr);
    player->AimTransform->SetPosition(player->GetTransform().Position() + glm::vec3(0.f, 0.f, 7.f));
    game.ClickAt({540, 900});
    ASSERT_TRUE(game.Level().IsPlaying());
    // The start tap's own volley comes down first.
    game.world.Step(180);
    std::vector<volley::AIBehaviour*> goblins = game.world.FindAll<volley::AIBehaviour>();
    ASSERT_GT(goblins.size(), 2u);
    std::vector<volley::AIBehaviour*> through;
    for (volley::AIBehaviour* goblin : goblins) {
        if (goblin->IsDead())
            continue;
        if (through.size() < 2)
            through.push_back(goblin);
        else
            goblin->Die();
    }
    ASSERT_EQ(through.size(), 2u);
    volley::FinishHealthBehaviour* gate = game.world.FindAll<volley::FinishHealthBehaviour>().front();
    const int health = gate->Health();
    ASSERT_GT(health, 2);
    for (int frame = 0; frame < 60 * 60 && game.Level().IsPlaying(); ++frame)
        game.world.Step(1);
    EXPECT_TRUE(game.Level().IsWon()) << "the level ended";
    for (volley::AIBehaviour* goblin : through)
        EXPECT_TRUE(goblin->HasReachedBase());
    EXPECT_EQ(gate->Health(), health - 2);
}

} // namespace
} // namespace volleytest
