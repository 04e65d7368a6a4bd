/*
 * Checks when an enemy winds up, throws and walks, by stepping a test world and looking at it
 * after each frame. For the throwing loop, a test spawns an enemy, then watches it; the watch
 * fills a timeline with the moments of wind-ups and throws, which the test compares with the
 * expected waits. Times passed to a test's callback count from a start mark that is set when a
 * watch begins and may be moved by hand. Other tests call a throw directly on an enemy built in
 * code, look at the aim line of the prefabs, and compare a walker's path with the number of
 * physics steps it took.
 */
#include "src/gameplay/AIBehaviour.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/PlaybackState.h"
#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "src/gameplay/FiringSolution.h"
#include "src/skins/SkinSetter.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <algorithm>
#include <functional>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using engine::SceneObject;
using volley::AIBehaviour;

// Counts the physics steps of the object it sits on.
class StepCounter : public engine::Component {
public:
    // Lets the walking test work out the expected distance from the steps that really ran, without
    // assuming how many fit into a frame.
    int steps = 0;
    void OnPhysicsStep() override { ++steps; }
};

// Frames are 1/60 s and every wait ends on the first frame past it, so each wait may run a frame long.
constexpr float kSlack = 0.06f;

// The game's ragdoll enemy, watched frame by frame: when each throw animation began and when each rock
// left the hand, in game time and in real time.
class AIBehaviourTest : public ::testing::Test, protected volleytest::EnemyFixture {
protected:
    struct Moment {
        float time;
        // Keeps its pace when the time scale changes, which lets the slow motion test tell
        // stretched waits from unchanged ones.
        float unscaled;
    };
    struct Timeline {
        std::vector<Moment> windUps;
        // Holds one entry for a frame in which the number of rocks grew, however many were added
        // in it.
        std::vector<Moment> throws;
    };

    void SetUp() override { StartWorld(); }

    // Has to run before Watch, which reads the animation player found here. The enemy and player
    // pointers then refer to the newest enemy, so one enemy is watched at a time.
    AIBehaviour& SpawnThrower(float minPause, float maxPause) {
        enemy = &Spawn("prefabs/enemies/ragdoll", {0.f, 1.f, 0.f});
        AIBehaviour& ai = *enemy->GetComponent<AIBehaviour>();
        ai.MinTimeBetweenThrows = minPause;
        ai.MaxTimeBetweenThrows = maxPause;
        player = enemy->GetComponentInChildren<engine::AnimationPlayer>();
        // Forgets the previous enemy's animation, so the new enemy's first wind-up is recorded.
        lastThrowState.reset();
        return ai;
    }

    // Steps `seconds` of frames; `during(t)` runs before each frame with the game time since the watch
    // began, so a test can act at a given moment.
    void Watch(float seconds, const std::function<void(float)>& during = {}) {
        // The length is measured in real time. Under slow motion the number of frames stays the
        // same while less game time passes, so callers have to ask for more seconds.
        const float start = engine::Time::unscaledTime();
        // The small margin absorbs rounding in the summed frame times, which could otherwise add
        // one more frame.
        while (engine::Time::unscaledTime() - start < seconds - 1e-4f) {
            // Runs before the step, so a change made by the callback is already in place for the
            // frame about to run. An empty function is skipped.
            if (during)
                during(engine::Time::time() - watchStart);
            const size_t rocksBefore = Rocks().size();
            world.Step(1);
            const Moment now{engine::Time::time(), engine::Time::unscaledTime()};
            // A throw animation spans many frames. Comparing the state object with the last one
            // seen records it once, on the first frame it shows, and relies on a new throw having
            // a state object of its own.
            if (const auto state = player->Current();
                state && state->Name() == "Throw" && state != lastThrowState) {
                lastThrowState = state;
                timeline.windUps.push_back(now);
            }
            if (Rocks().size() > rocksBefore)
                timeline.throws.push_back(now);
        }
    }
    // Leaves lastThrowState alone on purpose: a wind-up already under way when a watch begins is
    // not recorded a second time.
    void BeginWatch() {
        timeline = {};
        watchStart = engine::Time::time();
    }
    float Since(const Moment& m) const { return m.time - watchStart; }

    SceneObject* enemy = nullptr;
    engine::AnimationPlayer* player = nullptr;
    // Shared ownership keeps the old state alive, so a new state cannot be created at the same
    // address and be mistaken for it.
    std::shared_ptr<engine::PlaybackState> lastThrowState;
    Timeline timeline;
    float watchStart = 0.f;
};

TEST_F(AIBehaviourTest, WithNoMaximumPauseTheEnemyNeverThrowsAndLooksAgainEverySecond) {
    // Without a player body the enemy would not throw at all, and the test could not tell that
    // from the effect of the zero maximum.
    PlayerBody({0.f, 1.f, -1000.f});
    BeginWatch();
    AIBehaviour& ai = SpawnThrower(5.f, 0.f);
    // The first look comes 0.1 s after the enemy's first frame, then one a second: 0.1, 1.1, 2.1, ...
    Watch(6.f, [&](float t) {
        if (t >= 1.5f)
            ai.MaxTimeBetweenThrows = 5.f;
    });
    ASSERT_FALSE(timeline.windUps.empty());
    // The extra 1/60 s is there because the looks are timed from the enemy's first frame, one
    // frame after the watch began.
    EXPECT_NEAR(Since(timeline.windUps.front()), 2.1f + 1.f / 60.f, kSlack)
        << "throwing was allowed at 1.5 s; the next look is at 2.1 s";
    // The rock leaves 2.2 s after the wind-up, at about 4.3 s. Minimum and maximum are both 5 s by
    // then, so the next wind-up would come at about 9.3 s, after the watch has ended.
    ASSERT_EQ(timeline.throws.size(), 1u);
    EXPECT_NEAR(timeline.throws[0].time - timeline.windUps[0].time, AIBehaviour::THROW_WIND_UP, kSlack);
}

TEST_F(AIBehaviourTest, ALevelLostDuringTheWindUpStillThrowsThenTheEnemyLooksAgainEverySecond) {
    PlayerBody({0.f, 1.f, -1000.f});
    SpawnThrower(1.f, 1.f);
    // Half a second is enough for the look at 0.1 s to start a wind-up, and far too short for its
    // rock to leave.
    Watch(0.5f);
    ASSERT_EQ(timeline.windUps.size(), 1u);
    const float windUp = timeline.windUps[0].time;
    BeginWatch();
    // Moves the zero point back to the start of the wind-up, so that the times in the callback and
    // in the comment below count from there.
    watchStart = windUp;
    // Lost 1 s into the wind-up. The rock leaves at 2.2 s, the pause ends at 3.2 s and finds the level
    // lost, so the enemy looks again at 4.2 s and 5.2 s; the level restarts at 4.7 s.
    Watch(7.f, [&](float t) {
        // The upper limit of 2 s matters after the restart: without it, a level being played again
        // would be lost once more on the next frame.
        if (t >= 1.f && level->LevelState() == arcade::LevelStateType::Playing && t < 2.f)
            level->LoseLevel();
        if (t >= 4.7f && level->LevelState() == arcade::LevelStateType::Lost)
            level->RestartLevel();
    });
    ASSERT_GE(timeline.throws.size(), 1u);
    EXPECT_NEAR(timeline.throws[0].time - windUp, AIBehaviour::THROW_WIND_UP, kSlack)
        << "thrown after the loss";
    // The first wind-up was cleared by BeginWatch, so the single entry left is the one after the
    // restart.
    ASSERT_EQ(timeline.windUps.size(), 1u) << "the wind-up after the restart";
    // Four waits lie between the two wind-ups (2.2 s, then three of 1 s) and each may run a frame
    // long, hence the doubled slack.
    EXPECT_NEAR(timeline.windUps[0].time - windUp, 5.2f, 2 * kSlack)
        << "on the once-a-second look, not at 4.7 s";
    // The second rock is due at 7.4 s or later. The watch begins some 0.4 s after the first
    // wind-up and lasts 7 s, so it stops just short of that.
    EXPECT_EQ(timeline.throws.size(), 1u) << "nothing else thrown while the level was lost";
}

TEST_F(AIBehaviourTest, AnEnemyKilledDuringTheWindUpPlaysTheAnimationButThrowsNothing) {
    PlayerBody({0.f, 1.f, -1000.f});
    BeginWatch();
    AIBehaviour& ai = SpawnThrower(1.f, 1.f);
    Watch(1.f);
    ASSERT_EQ(timeline.windUps.size(), 1u);
    // About 0.9 s into the wind-up, well before the rock would leave at 2.2 s. The 10 s that
    // follow would hold several full cycles of 3.2 s if the loop went on.
    ai.Die();
    Watch(10.f);
    EXPECT_EQ(timeline.windUps.size(), 1u);
    EXPECT_TRUE(timeline.throws.empty());
    EXPECT_TRUE(Rocks().empty());
}

TEST_F(AIBehaviourTest, ThePauseAfterEachThrowIsDrawnBetweenTheMinimumAndTheMaximum) {
    PlayerBody({0.f, 1.f, -1000.f});
    BeginWatch();
    SpawnThrower(1.f, 2.f);
    // A cycle takes at most 2.2 + 2 = 4.2 s, so the tenth throw comes after about 40 s at the
    // latest.
    Watch(45.f);
    ASSERT_GE(timeline.throws.size(), 10u);
    // Every throw needs its own wind-up before it. This also keeps the index i + 1 below inside
    // windUps.
    ASSERT_GE(timeline.windUps.size(), timeline.throws.size());
    float shortest = 100.f;
    float longest = 0.f;
    for (size_t i = 0; i + 1 < timeline.throws.size(); ++i) {
        EXPECT_NEAR(timeline.throws[i].time - timeline.windUps[i].time, AIBehaviour::THROW_WIND_UP, kSlack);
        const float pause = timeline.windUps[i + 1].time - timeline.throws[i].time;
        EXPECT_GE(pause, 1.f - kSlack) << "throw " << i;
        EXPECT_LE(pause, 2.f + kSlack) << "throw " << i;
        shortest = std::min(shortest, pause);
        longest = std::max(longest, pause);
    }
    // A pause chosen once and reused would give a spread near zero.
    EXPECT_GT(longest - shortest, 0.3f) << "drawn anew each time";
}

TEST_F(AIBehaviourTest, SlowMotionSlowsTheThrowingLoop) {
    PlayerBody({0.f, 1.f, -1000.f});
    for (const float scale : {1.f, 0.5f, 0.25f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        BeginWatch();
        SpawnThrower(1.f, 1.f);
        // One wind-up and one pause take about 3.3 s of game time with the first look. At scale
        // 0.25 the watch lasts 18 s, which is 4.5 s of game time, so the second wind-up falls
        // inside it.
        Watch(2.f + 4.f / scale);
        ASSERT_GE(timeline.windUps.size(), 2u);
        ASSERT_GE(timeline.throws.size(), 1u);
        const Moment& windUp = timeline.windUps[0];
        const Moment& thrown = timeline.throws[0];
        const Moment& next = timeline.windUps[1];
        EXPECT_NEAR(thrown.time - windUp.time, AIBehaviour::THROW_WIND_UP, kSlack);
        // At scale 0.25 the 2.2 s wind-up takes 8.8 s of real time. The slack is divided too,
        // since a late frame in game time is stretched in the same way.
        EXPECT_NEAR(thrown.unscaled - windUp.unscaled, AIBehaviour::THROW_WIND_UP / scale, kSlack / scale);
        EXPECT_NEAR(next.unscaled - thrown.unscaled, 1.f / scale, kSlack / scale);
        // The enemy and its rocks go before the next scale is tried, so that nothing left from
        // this round throws or is counted in the next.
        world.Destroy(enemy);
        for (SceneObject* rock : Rocks())
            world.Destroy(rock);
        world.Step(1);
    }
}

TEST_F(AIBehaviourTest, WithoutAPlayerBodyTheEnemyNeitherWalksNorThrows) {
    BeginWatch();
    SpawnThrower(1.f, 1.f);
    const glm::vec3 start = enemy->GetTransform().Position();
    Watch(6.f);
    // Compared exactly and on all three axes, so falling would fail the test just as walking
    // would.
    EXPECT_EQ(enemy->GetTransform().Position(), start);
    EXPECT_TRUE(timeline.windUps.empty());
    EXPECT_TRUE(timeline.throws.empty());
}

// Throw() on an enemy built in code, under a turned parent and at the root: the rock starts at the
// launch point, belongs where the enemy belongs, and flies along the aimed launch point's forward.
TEST_F(AIBehaviourTest, AThrowClonesTheTemplateAtTheLaunchPointUnderTheEnemysParent) {
    engine::SceneObject& target = world.CreateObject("Target");
    target.GetTransform().SetPosition({-20.f, 0.f, 30.f});
    const engine::SceneObject* rockPrefab = engine::Assets::LoadPrefab("prefabs/rock");
    ASSERT_NE(rockPrefab, nullptr);
    SceneObject& levelRoot = world.CreateObject("Level");
    levelRoot.GetTransform().SetPosition({10.f, 0.f, 0.f});
    // The shift and the quarter turn make local and world coordinates differ, so a rock placed
    // with the wrong one would miss the launch point.
    levelRoot.GetTransform().SetEulerAngles({0.f, 90.f, 0.f});
    // The cast gives both entries the same type, without which the list in the loop could not be
    // deduced. A null parent stands for the root.
    for (SceneObject* parent : {&levelRoot, static_cast<SceneObject*>(nullptr)}) {
        SCOPED_TRACE(parent ? "under the level" : "at the root");
        SceneObject& thrower = world.CreateObject("Thrower", parent);
        thrower.GetTransform().SetLocalPosition({0.f, 0.f, 5.f});
        SceneObject& launch = world.CreateObject("Launch Point", &thrower);
        launch.GetTransform().SetLocalPosition({0.5f, 1.5f, 0.5f});
        auto& solution = launch.AddComponent<volley::FiringSolution>();
        solution.Target = engine::Ref<engine::Transform>(&target.GetTransform());
        solution.Angle = 30.f;
        auto& ai = thrower.AddComponent<AIBehaviour>();
        ai.ThrowObjectTemplate =
            engine::Ref<engine::RigidBody>(rockPrefab->GetComponent<engine::RigidBody>());
        ai.ThrowForce = 2.f;
        ai.firingSolution = engine::Ref<volley::FiringSolution>(&solution);
        // Kept from before the throw, to prove below that Throw() itself turned the launch point.
        const glm::vec3 unaimed = launch.GetTransform().Forward();

        // Called directly and followed by no step, so position and velocity are read as the throw
        // left them, before gravity or movement can change them.
        ai.Throw();
        const std::vector<SceneObject*> rocks = Rocks();
        ASSERT_EQ(rocks.size(), 1u);
        SceneObject& rock = *rocks[0];
        EXPECT_EQ(rock.Parent(), parent);
        EXPECT_LT(glm::distance(rock.GetTransform().Position(), launch.GetTransform().Position()), 1e-4f);
        const glm::vec3 forward = launch.GetTransform().Forward();
        EXPECT_GT(glm::distance(forward, unaimed), 0.1f) << "aimed at the target first";
        auto* body = rock.GetComponent<engine::RigidBody>();
        // The force acts as an impulse, so speed is force divided by mass: a force of 2 gives a
        // body of mass 4 a speed of 0.5. The direction is the launch point's forward after aiming.
        EXPECT_LT(glm::distance(body->Velocity(), forward * ai.ThrowForce / body->Mass()), 1e-3f);
        // The next round expects exactly one rock in the world, so this one has to go first.
        world.Destroy(&rock);
        world.Destroy(&thrower);
        world.Step(1);
    }
}

// The path a thrower aims along shows where its rocks will fly. It used to be the default line a firing
// solution adds for itself (0.1 m of opaque white, in no theme), which read as a glaring bar.
TEST_F(AIBehaviourTest, AThrowersAimPathIsAFaintStreakInTheThemesStoneColour) {
    for (const char* prefab : {"prefabs/enemies/ragdoll", "prefabs/enemies/thrower"}) {
        SCOPED_TRACE(prefab);
        SceneObject& thrower = Spawn(prefab, {0.f, 1.f, 0.f});
        auto* solution = thrower.GetComponentInChildren<volley::FiringSolution>();
        ASSERT_NE(solution, nullptr);
        const auto* line = solution->Owner().GetComponent<engine::LineRenderer>();
        ASSERT_NE(line, nullptr);
        EXPECT_LE(std::max(line->StartWidth, line->EndWidth), 0.05f);
        // Each key is checked, so a faint start cannot hide an opaque end.
        for (const engine::GradientAlphaKey& key : line->ColorGradient.alphaKeys())
            EXPECT_LE(key.alpha, 0.6f) << "at " << key.time;
        auto* setter = solution->Owner().GetComponent<arcade::SkinSetter>();
        ASSERT_NE(setter, nullptr);
        // The tag is compared and not a colour value, so a theme may change its stone colour
        // without breaking this test.
        EXPECT_EQ(setter->GetSkinSetterModuleRenderer().BaseColorType(),
                  arcade::SkinTag("Stone", arcade::SkinTag::SkinTagType::Color));
        world.Destroy(&thrower);
        world.Step(1);
    }
}

// A walker built in code, with no throwing and nothing in its way.
struct WalkWorld : volleytest::EnemyFixture {
    // Borrows two components of the walker's object; both pointers are invalid once that object is
    // destroyed.
    struct Walker {
        AIBehaviour* ai;
        StepCounter* counter;
        engine::Transform& transform() const { return ai->GetTransform(); }
    };
    Walker SpawnWalker(glm::vec3 position) {
        SceneObject& object = world.CreateObject("Walker");
        object.GetTransform().SetPosition(position);
        Walker walker{&object.AddComponent<AIBehaviour>(), &object.AddComponent<StepCounter>()};
        world.Step(10); // past the 0.1 s before it looks for its target
        return walker;
    }
};

TEST(AIWalk, TheEnemyStepsAFixedDistanceTowardThePlayerBodyOnTheGroundPlaneEveryPhysicsStep) {
    WalkWorld w;
    w.StartWorld();
    w.PlayerBody({30.f, 50.f, 40.f}); // (0.6, 0, 0.8) from the origin on the ground plane
    // The distance belongs to a physics step and not to a second: halving the step length doubles
    // the steps in the same time, and with them the ground covered.
    for (const float step : {0.02f, 0.01f}) {
        SCOPED_TRACE(step);
        engine::Time::SetFixedDeltaTime(step);
        const WalkWorld::Walker walker = w.SpawnWalker({0.f, 2.f, 0.f});
        // Read after spawning, because the walker may already have moved during the ten frames
        // stepped there. The step count is taken from the same moment.
        const glm::vec3 from = walker.transform().Position();
        const int stepsBefore = walker.counter->steps;
        w.world.Step(30);
        const int steps = walker.counter->steps - stepsBefore;
        // With no steps the expected position would equal the start, and a walker that stood still
        // would pass.
        EXPECT_GT(steps, 10);
        // The walker moves along the straight line to the body, so the direction stays (0.6, 0,
        // 0.8) from any point on the way, and its height of 2 does not change although the body is
        // at 50.
        const glm::vec3 expected = from + glm::vec3(0.6f, 0.f, 0.8f) * (AIBehaviour::WALK_STEP * steps);
        EXPECT_LT(glm::distance(walker.transform().Position(), expected), 1e-3f);
        w.world.Destroy(&walker.ai->Owner());
    }
}

TEST(AIWalk, TheEnemyWalksOnlyWhileTheLevelIsPlayedAndItLives) {
    struct Case {
        const char* what;
        // Brings about the state under test. It is called after the walker has found its target,
        // so the case stops an enemy that was able to walk.
        std::function<void(WalkWorld&, AIBehaviour&)> make;
        bool walks;
    };
    // The first case is the control: it shows that this set-up does walk, which gives meaning to
    // the cases that expect no movement.
    const Case cases[] = {
        {"playing", [](WalkWorld&, AIBehaviour&) {}, true},
        {"not started", [](WalkWorld& w, AIBehaviour&) { w.level->CompleteLevel(); }, false},
        {"paused", [](WalkWorld& w, AIBehaviour&) { w.level->PauseLevel(); }, false},
        {"won", [](WalkWorld& w, AIBehaviour&) { w.level->WinLevel(); }, false},
        {"lost", [](WalkWorld& w, AIBehaviour&) { w.level->LoseLevel(); }, false},
        {"dead", [](WalkWorld&, AIBehaviour& ai) { ai.Die(); }, false},
        {"target gone", [](WalkWorld& w, AIBehaviour& ai) { w.world.Destroy(&ai.Target->Owner()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so that a lost level or a dead enemy does not affect the next
        // one.
        WalkWorld w;
        w.StartWorld();
        w.PlayerBody({0.f, 0.f, -40.f});
        const WalkWorld::Walker walker = w.SpawnWalker({0.f, 0.f, 0.f});
        // A walker without a target would stand still for the wrong reason, and the cases
        // expecting that would pass without testing anything.
        ASSERT_TRUE(walker.ai->Target);
        c.make(w, *walker.ai);
        // Gives the change one frame to take effect before the position is noted; movement within
        // that frame does not count.
        w.world.Step(1);
        const glm::vec3 from = walker.transform().Position();
        w.world.Step(30);
        EXPECT_EQ(walker.transform().Position() != from, c.walks);
    }
}

} // namespace
