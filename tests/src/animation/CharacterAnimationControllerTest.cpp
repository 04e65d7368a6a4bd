/*
 * Runs the character's animation controller against a real animation player in a stepped world,
 * with a stub in place of the mover. The fixture builds a root object with the controller and a
 * child rig with the player, and the tests then set a velocity or start a clip and step whole
 * frames. Frames last 1/60 s unless a test changes the rate, so the step counts stand for exact
 * times within clips and fades. Haptic requests are read back from the records of the null device.
 */
#include "src/animation/CharacterAnimationController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/haptics/NullHapticsDevice.h"
#include "engine/platform/TestWorld.h"
#include "src/animation/AnimationHapticEvents.h"
#include "src/feedback/HapticManager.h"
#include "src/movement/MoverController.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using arcade::CharacterAnimationController;
using engine::AnimationClip;
using engine::AnimationPlayer;
using engine::PlaybackState;

// A mover whose velocity the test sets; it never steps itself.
class StubMover : public arcade::MoverController {
public:
    void SetVelocity(const glm::vec3& velocity) { savedVelocity = velocity; }
    // Stands in for the base's own creation and fetches just the transform. With both updates
    // empty as well, savedVelocity stays what the test last set.
    void OnCreate() override { tr = &GetTransform(); }
    void OnUpdate() override {}
    void OnPhysicsStep() override {}
};

AnimationClip Clip(const std::string& name, float length, bool loop) {
    AnimationClip clip;
    clip.Name = name;
    clip.Length = length;
    clip.Loop = loop;
    return clip;
}

// Build has to run before the helpers are used, since they go through the pointers it fills in.
// The pointers belong to objects in the world, so a test that destroys a component must not use
// its pointer afterwards.
class CharacterAnimationControllerTest : public ::testing::Test {
protected:
    // Builds the character inactive so that every field is in place when the components are created.
    void Build(bool withMover, float startParameter = 0.f, const std::string& drawClip = "Draw") {
        engine::SceneObject& managers = world.CreateObject("Managers");
        haptics = &managers.AddComponent<arcade::HapticManager>();
        engine::SceneObject& root = world.CreateObject("Enemy");
        root.SetActive(false);
        engine::SceneObject& rig = world.CreateObject("Rig", &root);
        player = &rig.AddComponent<AnimationPlayer>();
        rig.AddComponent<arcade::AnimationHapticEvents>();
        player->Clips = {Clip("Idle", 1.f, true), Clip("Run", 0.5f, true), Clip("Draw", 1.f, false),
                         Clip("Throw", 0.8f, false)};
        // Idle sits at 0 and Run at 1 on the Speed parameter, so a parameter of 0.5 would mix them
        // evenly.
        player->Mixers = {
            engine::LinearMixer{"IdleRun", "Speed", true, {{"Idle", 0.f}, {"Run", 1.f}}, startParameter}};
        // The event names a method of AnimationHapticEvents, which sits on the same object as the
        // player.
        player->Events = {{"Throw", 0.3f, "", "HeavyHaptic"}};
        if (withMover) {
            mover = &root.AddComponent<StubMover>();
            // Speeds are divided by this: a horizontal speed of 4 gives a blend target of 1, full
            // running.
            mover->movementSpeed = 4.f;
        }
        controller = &root.AddComponent<CharacterAnimationController>();
        controller->IdleRunningTransition = "IdleRun";
        controller->DrawIdle = drawClip;
        controller->ThrowObjectClip = "Throw";
        root.SetActive(true);
    }

    float Parameter() const { return player->GetParameter(*controller->idleRunningState); }
    // Adds up the states that share a name, as a clip can fade out while a newer state of it fades
    // in. A name with no state weighs 0.
    float WeightOf(const std::string& name) const {
        float w = 0.f;
        for (const auto& s : player->States())
            if (s->Name() == name)
                w += s->Weight();
        return w;
    }
    std::string CurrentName() const { return player->Current() ? player->Current()->Name() : "(none)"; }
    // Counts the records since the world began, so tests compare totals, not differences.
    size_t Haptics() {
        return world.Service<engine::HapticsSystem>().DeviceAs<engine::NullHapticsDevice>()->Records().size();
    }

    engine::TestWorld world;
    arcade::HapticManager* haptics = nullptr;
    AnimationPlayer* player = nullptr;
    StubMover* mover = nullptr;
    CharacterAnimationController* controller = nullptr;
};

TEST_F(CharacterAnimationControllerTest, StartsTheBlendAndFindsItsPieces) {
    Build(true);
    EXPECT_EQ(controller->playbackComponent, player) << "found below the controller's object";
    EXPECT_EQ(controller->moverController.Get(), mover);
    ASSERT_NE(controller->idleRunningState, nullptr);
    EXPECT_EQ(controller->idleRunningState->Name(), "IdleRun");
    EXPECT_EQ(player->Current(), controller->idleRunningState);
    EXPECT_FLOAT_EQ(controller->defaultClipTransitionTime, 0.1f);
}

TEST_F(CharacterAnimationControllerTest, TheBlendFollowsTheHorizontalSpeedByAThirdOfTheGapPerFrame) {
    Build(true);
    // Vertical speed does not count; twice the movement speed converges on 2, past running.
    mover->SetVelocity({0.f, 6.f, 0.f});
    world.Step(5);
    EXPECT_EQ(Parameter(), 0.f);
    // 0.6 and 0.8 form a unit direction, so the horizontal speed is 8 and the target 8 / 4 = 2.
    // The vertical 3 must not add to it.
    mover->SetVelocity({8.f * 0.6f, 3.f, 8.f * 0.8f});
    world.Step(1);
    // One frame closes 0.3 of the gap from 0 to 2, which is 0.6.
    EXPECT_NEAR(Parameter(), 0.6f, 1e-5f);
    world.Step(60);
    EXPECT_NEAR(Parameter(), 2.f, 1e-4f);
    // The parameter may pass the last threshold, but the weight of Run stops at 1.
    EXPECT_FLOAT_EQ(player->MixerWeights("IdleRun")[1], 1.f);

    // Standing still: the parameter decays geometrically, 0.7 per frame whatever the frame time.
    mover->SetVelocity(glm::vec3(0.f));
    const float start = Parameter();
    // Frames now last 0.05 s, three times as long, and the decay per frame must not change: from 2
    // it still goes to 1.4 and then 0.98.
    engine::Time::SetTargetFrameRate(20);
    for (int n = 1; n <= 8; ++n) {
        world.Step(1);
        EXPECT_NEAR(Parameter(), start * std::pow(0.7f, static_cast<float>(n)), 1e-5f) << n;
    }
}

TEST_F(CharacterAnimationControllerTest, WithoutALiveMoverTheBlendKeepsItsValue) {
    Build(false, 0.25f);
    world.Step(10);
    // Compared exactly, because nothing may write the parameter when there is no mover; even one
    // step towards 0 would show.
    EXPECT_EQ(Parameter(), 0.25f) << "the mixer's start value";
}

TEST_F(CharacterAnimationControllerTest, ADestroyedMoverSuspendsTheBlendSilently) {
    Build(true);
    mover->SetVelocity({4.f, 0.f, 0.f});
    world.Step(3);
    // Capturing starts after the build, so only what the loss of the mover causes is counted.
    engine::LogCapture log;
    world.Destroy(mover); // at the end of the frame
    world.Step(1);
    const float held = Parameter();
    // Three frames towards a target of 1 give 1 - 0.7^3 = 0.657, so the value held is clearly
    // neither the start nor the target.
    EXPECT_GT(held, 0.5f);
    world.Step(10);
    EXPECT_EQ(Parameter(), held);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(CharacterAnimationControllerTest, DrawingSwitchesAtOnceAtDoubleSpeedAndLoosingFadesBack) {
    Build(true);
    world.Step(2);
    controller->DrawArrow();
    EXPECT_EQ(CurrentName(), "Draw");
    EXPECT_EQ(player->States().size(), 1u) << "no cross-fade";
    EXPECT_EQ(player->Current()->Speed, 2.f);
    world.Step(15); // 0.25 s at twice the rate
    EXPECT_NEAR(player->Current()->NormalizedTime(), 0.5f, 1e-3f);

    // Holding the old state keeps its address from being reused, so the comparison below cannot
    // match by accident.
    const std::shared_ptr<PlaybackState> before = controller->idleRunningState;
    controller->PlayIdleRunning();
    EXPECT_EQ(controller->idleRunningState, player->Current());
    EXPECT_NE(controller->idleRunningState, before) << "a new blend state after the draw replaced it";
    // Three frames are 0.05 s, half of the 0.1 s fade.
    world.Step(3);
    EXPECT_NEAR(WeightOf("IdleRun"), 0.5f, 1e-3f) << "a 0.1 s fixed-speed fade";
    world.Step(3);
    EXPECT_NEAR(WeightOf("IdleRun"), 1.f, 1e-3f);
    EXPECT_EQ(WeightOf("Draw"), 0.f);
}

TEST_F(CharacterAnimationControllerTest, ASecondThrowReplacesTheFirstAndTheBlendReturnsAfterIt) {
    Build(true);
    const std::shared_ptr<PlaybackState> blend = controller->idleRunningState;
    world.Step(1);
    controller->ThrowObject();
    EXPECT_EQ(CurrentName(), "Throw");
    const engine::RoutineHandle first = controller->clipSequence;
    world.Step(30); // 0.5 s
    controller->ThrowObject();
    EXPECT_NE(controller->clipSequence, first);
    EXPECT_NEAR(player->Current()->NormalizedTime(), 0.f, 1e-6f) << "the throw plays again from its start";
    world.Step(3);
    EXPECT_NEAR(player->Current()->Weight(), 0.5f, 1e-3f) << "with the 0.1 s fade";

    // The first routine would have returned to the blend when its throw was replaced.
    world.Step(40); // 0.7 s into the second throw
    EXPECT_EQ(CurrentName(), "Throw");
    // 51 frames, or 0.85 s, since the second throw began, just past its length of 0.8 s.
    world.Step(8);
    EXPECT_EQ(player->Current(), blend) << "back to the very blend state the controller keeps";
    EXPECT_EQ(controller->idleRunningState, blend);
    world.Step(6);
    EXPECT_NEAR(blend->Weight(), 1.f, 1e-3f);
    EXPECT_FALSE(blend->IsDone());
}

TEST_F(CharacterAnimationControllerTest, ThrowEventsAskForAMediumImpactUnderTheCooldown) {
    Build(true);
    haptics->minTimeBetweenHaptic = 1.f;
    controller->ThrowObject();
    // 25 frames are about 0.42 s. The second throw's event therefore comes about 0.42 s after the
    // first one's, well within the 1 s cooldown.
    world.Step(25); // past 0.3 s into the throw
    ASSERT_EQ(Haptics(), 1u);
    EXPECT_EQ(world.Service<engine::HapticsSystem>()
                  .DeviceAs<engine::NullHapticsDevice>()
                  ->Records()[0]
                  .request.type,
              engine::HapticTypes::MediumImpact);
    controller->ThrowObject();
    world.Step(25);
    EXPECT_EQ(Haptics(), 1u) << "the second throw's event falls within the cooldown";

    struct Case {
        void (arcade::AnimationHapticEvents::*call)();
        engine::HapticTypes type;
    };
    // Each method asks for a type one step lighter than its name suggests: HeavyHaptic gives a
    // medium impact and LightHaptic only a selection tick.
    const Case cases[] = {{&arcade::AnimationHapticEvents::LightHaptic, engine::HapticTypes::Selection},
                          {&arcade::AnimationHapticEvents::MediumHaptic, engine::HapticTypes::LightImpact},
                          {&arcade::AnimationHapticEvents::HeavyHaptic, engine::HapticTypes::MediumImpact}};
    // The calls below follow one another within a single frame, so any cooldown would swallow the
    // later ones.
    haptics->minTimeBetweenHaptic = 0.f;
    auto* events = player->Owner().GetComponent<arcade::AnimationHapticEvents>();
    for (const Case& c : cases) {
        (events->*c.call)();
        EXPECT_EQ(world.Service<engine::HapticsSystem>()
                      .DeviceAs<engine::NullHapticsDevice>()
                      ->Records()
                      .back()
                      .request.type,
                  c.type);
    }
}

TEST_F(CharacterAnimationControllerTest, AClipNameThePlayerLacksIsAnErrorAtCreation) {
    // The names are checked while Build activates the character, so the capture has to exist
    // before it.
    engine::LogCapture log;
    Build(true, 0.f, "Drwa");
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("DrawIdle 'Drwa'"));
    EXPECT_FALSE(log.Contains("ThrowObjectClip"));
}

// Does without the fixture, whose Build always adds a player. The three calls must return without
// touching a player or leaving a blend state behind.
TEST(CharacterAnimationControllerAlone, WithoutAPlayerItSaysSoAndDoesNothing) {
    engine::TestWorld world;
    engine::LogCapture log;
    auto& controller = world.Add<CharacterAnimationController>("Archer");
    EXPECT_TRUE(log.Contains("needs an AnimationPlayer"));
    controller.DrawArrow();
    controller.ThrowObject();
    controller.PlayIdleRunning();
    world.Step(5);
    EXPECT_EQ(controller.idleRunningState, nullptr);
}

} // namespace
