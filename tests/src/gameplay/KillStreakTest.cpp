#include "engine/core/Time.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/KillStreakBehaviour.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <gtest/gtest.h>

namespace volleytest {
namespace {

using volley::KillStreakBehaviour;

TEST(KillStreak, NamesTheStreakByItsCount) {
    const std::vector<std::string> names{"Double!", "Triple!"};
    const std::pair<int, const char*> cases[] = {{0, ""},   {1, ""},   {2, "Double!"}, {3, "Triple!"},
                                                 {4, "x4"}, {5, "x5"}, {12, "x12"},    {-3, ""}};
    for (const auto& [count, text] : cases)
        EXPECT_EQ(KillStreakBehaviour::CalloutText(count, names, "x{0}"), text) << count;
    EXPECT_EQ(KillStreakBehaviour::CalloutText(2, {}, "{0} in a row"), "2 in a row")
        << "no names: the format";
}

// Enemies standing in a row, an archer's streak watcher and the time scale manager in slow motion.
class KillStreakFixture : public EnemyFixture {
public:
    std::vector<volley::AIBehaviour*> enemies;
    KillStreakBehaviour* streak = nullptr;
    arcade::TimeScaleManager* time = nullptr;

    void SetUp(int count) {
        StartWorld();
        time = &world.CreateObject("Time").AddComponent<arcade::TimeScaleManager>();
        time->TimeScale = 0.3f;
        time->LerpTime = 1.f;
        for (int i = 0; i < count; ++i)
            enemies.push_back(Place(R"({"name": "Imp", "components": [{"type": "AIBehaviour"}]})")
                                  .GetComponent<volley::AIBehaviour>());
        streak = &world.CreateObject("Archer").AddComponent<KillStreakBehaviour>();
        world.Step(2);
    }
};

TEST(KillStreak, KillsCloseTogetherGrowTheStreakAndAPauseEndsIt) {
    // Each step: frames to wait (at 0.3 game seconds per real one, 60 frames a second), kills, streak.
    struct Step {
        int framesBefore;
        int kills;
        int streakAfter;
    };
    const Step steps[] = {
        {0, 1, 1},   // a lone kill is no streak yet
        {20, 1, 2},  // 0.1 game seconds later: a double
        {20, 2, 4},  // two at once count both
        {200, 1, 1}, // a whole game second later: a new streak
        {1, 1, 2},
    };
    KillStreakFixture f;
    f.SetUp(6);
    size_t next = 0;
    for (const Step& step : steps) {
        f.world.Step(step.framesBefore);
        for (int k = 0; k < step.kills; ++k)
            f.enemies[next++]->Die();
        f.world.Step(1);
        EXPECT_EQ(f.streak->Streak(), step.streakAfter) << "after kill " << next;
    }
}

TEST(KillStreak, OnlyAMultiKillStopsTimeAndTheSlowMotionComesBack) {
    KillStreakFixture f;
    f.SetUp(4);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);

    f.enemies[0]->Die();
    f.world.Step(2);
    EXPECT_FALSE(f.time->IsHolding()) << "one kill is not a multi-kill";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);

    f.enemies[1]->Die();
    f.world.Step(1); // the streak sees the double and asks for the stop
    f.world.Step(1); // the manager holds from the next frame
    EXPECT_TRUE(f.time->IsHolding());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), f.streak->HitStopScale);
    EXPECT_EQ(f.Haptics(engine::HapticTypes::HeavyImpact), 1u);

    f.world.Step(static_cast<int>(f.streak->HitStopSeconds * 60.f) + 1);
    EXPECT_FALSE(f.time->IsHolding());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f) << "back to the slow motion, not to full speed";

    // A third kill right after the stop adds to the streak but does not stop time again so soon.
    f.enemies[2]->Die();
    f.world.Step(2);
    EXPECT_EQ(f.streak->Streak(), 3);
    EXPECT_FALSE(f.time->IsHolding());
}

TEST(KillStreak, NoStreakIsCalledOnceTheLevelIsOver) {
    KillStreakFixture f;
    f.SetUp(3);
    f.enemies[0]->Die();
    f.world.Step(1);
    f.level->WinLevel();
    f.enemies[1]->Die();
    f.world.Step(2);
    EXPECT_FALSE(f.time->IsHolding()) << "the result card is up";
}

TEST(KillStreak, TheCalloutStandsClearOfTheImpactAndOfWhatIsAlreadyShown) {
    const std::vector<float> slots{0.75f, 0.3f};
    struct Case {
        const char* what;
        float impactY;
        std::vector<glm::vec2> taken;
        float expected;
    };
    // A 1000-pixel screen and a callout 100 pixels tall, kept 50 pixels from the impact.
    const Case cases[] = {
        {"impact low: the upper slot", 300.f, {}, 750.f},
        {"impact on the upper slot: the lower one", 760.f, {}, 300.f},
        {"impact just clear of the upper slot", 640.f, {}, 750.f},
        {"impact just too close to the upper slot", 660.f, {}, 300.f},
        {"the upper slot taken by a pop-up", 500.f, {{700.f, 820.f}}, 300.f},
        {"both slots blocked: the one farthest from the impact", 700.f, {{250.f, 350.f}}, 300.f},
        {"impact behind the camera: the first slot", -1000.f, {}, 750.f},
    };
    for (const Case& c : cases) {
        const float y = volley::EffectsManager::CalloutHeight(c.impactY, 1000.f, 100.f, slots, c.taken, 50.f);
        EXPECT_FLOAT_EQ(y, c.expected) << c.what;
    }
}

} // namespace
} // namespace volleytest
