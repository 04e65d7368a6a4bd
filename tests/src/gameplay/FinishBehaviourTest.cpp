/*
 * Drops a ball into the finish trigger for each combination of level state and layer that matters,
 * and checks whether the level is won. A win must come with a success haptic and burst particles;
 * in the other cases none of these may appear and the state must stay as it was.
 */
#include "src/gameplay/FinishBehaviour.h"

#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/src/gameplay/EnemyFixture.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using arcade::LevelStateType;
using engine::SceneObject;

// The game's finish trigger prefab (its mask holds the Arrow layer: arrows hit it) with a body dropped into
// it, in each state of the level and from a layer inside and outside the mask.
TEST(FinishBehaviour, ABodyOfTheMaskEnteringWhileTheLevelIsPlayedWinsWithParticlesAndAVibration) {
    struct Case {
        const char* what;
        // Runs after StartWorld has already started the level, so "playing" needs no action and
        // the other states are reached from a running level.
        std::function<void(arcade::LevelManager&)> state;
        const char* layer;
        bool wins;
    };
    const Case cases[] = {
        {"playing", [](arcade::LevelManager&) {}, "Arrow", true},
        {"another layer", [](arcade::LevelManager&) {}, "Default", false},
        {"paused", [](arcade::LevelManager& l) { l.PauseLevel(); }, "Arrow", false},
        {"won", [](arcade::LevelManager& l) { l.WinLevel(); }, "Arrow", false},
        {"lost", [](arcade::LevelManager& l) { l.LoseLevel(); }, "Arrow", false},
        {"not started", [](arcade::LevelManager& l) { l.CompleteLevel(); }, "Arrow", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        volleytest::EnemyFixture f;
        f.StartWorld();
        c.state(*f.level);
        // Read after the case has set its state, since this is what a finish that does nothing
        // must leave unchanged.
        const LevelStateType before = f.level->LevelState();
        SceneObject& finish = f.Spawn("prefabs/finish_trigger", {0.f, 0.f, 0.f});
        auto* burst = finish.Find("Burst")->GetComponent<engine::ParticleSystem>();
        ASSERT_EQ(finish.GetComponent<volley::FinishBehaviour>()->Particles.size(), 1u);
        f.world.Step(2);
        // The burst must be silent before the ball arrives; otherwise particles counted later
        // would prove nothing about the trigger.
        ASSERT_FALSE(burst->isPlaying());

        SceneObject& ball = f.world.CreateObject("Ball");
        ball.SetLayer(c.layer);
        ball.GetTransform().SetPosition({0.f, 4.f, 0.f});
        ball.AddComponent<engine::RigidBody>();
        ball.AddComponent<engine::SphereCollider>().SetRadius(0.2f);
        f.StepSeconds(1.f);
        // Guards the cases that expect no win: a ball that never got down to the trigger would
        // pass them without testing anything.
        ASSERT_LT(ball.GetTransform().Position().y, 2.f) << "fell into the trigger";

        EXPECT_EQ(f.level->LevelState(), c.wins ? LevelStateType::Won : before);
        EXPECT_EQ(f.Haptics(engine::HapticTypes::Success), c.wins ? 1u : 0u);
        EXPECT_EQ(burst->particleCount() > 0, c.wins);
    }
}

} // namespace
