#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"
#include "src/gameplay/PlayerBehaviour.h"
#include "tests/src/screens/GameSceneFixture.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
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

// Every level ends, whoever plays it: one who only taps to start, a sloppy one (late, off target, any
// meter count) and the expert bot, each over every template (the first thirteen levels bring one each)
// and more than one seed of the bot's draws and of the game's own random state.
class EveryWayOfPlayingTest : public ::testing::TestWithParam<std::tuple<const char*, uint32_t>> {};

TEST_P(EveryWayOfPlayingTest, EndsEveryTemplateWithinTheFrameCap) {
    const auto [way, seed] = GetParam();
    constexpr int kTemplates = 13;
    GameSceneFixture game;
    engine::Random::InitState(int(seed));
    auto& bot = game.world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
    bot.Skill = *volley::BotSkill::Parse(way);
    bot.Seed = seed;
    bot.Levels = kTemplates;
    std::vector<std::string> lines;
    bot.Output = [&lines](const std::string& line) { lines.push_back(line); };
    size_t seen = 0;
    for (int frame = 0; frame < kTemplates * (bot.FrameCap + 600) && !bot.Finished(); ++frame) {
        game.world.Step(1);
        // A lost level would come again under its number: go on to the next template instead.
        if (bot.Results().size() != seen) {
            seen = bot.Results().size();
            if (!bot.Results().back().won)
                game.Level().GoToLevelImmediate(int(seen) + 1);
        }
    }
    std::string log;
    for (const std::string& line : lines)
        log += line + "\n";
    ASSERT_TRUE(bot.Finished()) << log;
    EXPECT_EQ(bot.ExitStatus(), 0) << log;
    ASSERT_EQ(bot.Results().size(), size_t(kTemplates)) << log;
    std::set<std::string> templates;
    for (const auto& result : bot.Results())
        templates.insert(result.templateName);
    EXPECT_EQ(templates.size(), size_t(kTemplates)) << log;
}

INSTANTIATE_TEST_SUITE_P(LevelEndsTest, EveryWayOfPlayingTest,
                         ::testing::Combine(::testing::Values("idle", "novice", "expert"),
                                            ::testing::Values(1u, 2u)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace volleytest
