/*
 * Runs a test character through a small physics world and checks the controller's states, momentum
 * and position after counted steps. The fixture supplies the world, ground, character parts and
 * counters for jumps and landings. A test normally builds the ground, adds the character and lets
 * it settle for a step or two, then gives input, a command or a momentum and steps again, because
 * these act in a later step and not at once. Expected speeds are written with kStep, the length of
 * one step, so that a rate such as gravity's 30 per second can be read directly.
 */
#include "MoverFixture.h"
#include "engine/core/Time.h"

namespace movertest {
namespace {

using MoverControllerTest = MoverTest;

// Walkable and Steep lie just either side of the slope limit of 80 degrees, at 79.9 and 81. None
// puts the character 20 units up with nothing below.
enum class Ground { Flat, Walkable, Steep, None };

// One physics step from a chosen state over chosen ground: the state it moves to and whether that was
// a landing.
TEST_F(MoverControllerTest, StateTransitions) {
    struct Case {
        State from;
        Ground ground;
        float upwardMomentum;
        bool ceiling;
        bool jumpTimeOver;
        State to;
        bool lands;
    };
    // Upward momentum outranks the ground: a falling character over flat ground with 5 upward goes
    // to Rising, not Grounded. Reaching a steep slope counts as a landing from Falling but not
    // from Rising, and a ceiling ends both Rising and Jumping in Falling.
    const Case cases[] = {
        {State::Grounded, Ground::Flat, 0, false, false, State::Grounded, false},
        {State::Grounded, Ground::Flat, 5, false, false, State::Rising, false},
        {State::Grounded, Ground::None, 0, false, false, State::Falling, false},
        {State::Grounded, Ground::Steep, 0, false, false, State::Sliding, false},
        {State::Grounded, Ground::Walkable, 0, false, false, State::Grounded, false},
        {State::Sliding, Ground::Steep, 0, false, false, State::Sliding, false},
        {State::Sliding, Ground::Flat, 0, false, false, State::Grounded, true},
        {State::Sliding, Ground::None, 0, false, false, State::Falling, false},
        {State::Sliding, Ground::Steep, 5, false, false, State::Rising, false},
        {State::Falling, Ground::None, 0, false, false, State::Falling, false},
        {State::Falling, Ground::Flat, -5, false, false, State::Grounded, true},
        {State::Falling, Ground::Steep, -5, false, false, State::Sliding, true},
        {State::Falling, Ground::Flat, 5, false, false, State::Rising, false},
        {State::Rising, Ground::None, 5, false, false, State::Rising, false},
        {State::Rising, Ground::None, 5, true, false, State::Falling, false},
        {State::Rising, Ground::Flat, 0, false, false, State::Grounded, true},
        {State::Rising, Ground::Steep, 0, false, false, State::Sliding, false},
        {State::Rising, Ground::None, 0, false, false, State::Falling, false},
        {State::Jumping, Ground::None, 10, false, false, State::Jumping, false},
        {State::Jumping, Ground::None, 10, false, true, State::Rising, false},
        {State::Jumping, Ground::None, 10, true, false, State::Falling, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << static_cast<int>(c.from) << " ground "
                                        << static_cast<int>(c.ground) << " up " << c.upwardMomentum
                                        << (c.ceiling ? " ceiling" : "") << (c.jumpTimeOver ? " late" : ""));
        // Each case needs its own world, as ground and character from the case before would affect
        // the sensor and the state.
        FreshWorld();
        if (c.ground == Ground::Flat)
            Floor();
        else if (c.ground == Ground::Walkable)
            Slope(79.9f); // just inside the slope limit of 80
        else if (c.ground == Ground::Steep)
            Slope(81.f);
        // Decided before the first physics step, so the near-wall slopes have not pushed the body yet.
        Character({0, c.ground == Ground::None ? 20.f : 0.f, 0}, true, true);
        // The state, momentum, jump start, ceiling flag and sensor range are set by hand after the
        // character is created, so that the single step below starts from exactly this case.
        mover->ForceState(c.from);
        mover->SetMomentum({0, c.upwardMomentum, 0});
        // A start one second in the past is well beyond the jump duration of 0.2 seconds, so the
        // jump is over in this step. Starting now leaves it running.
        mover->StartJumpAt(c.jumpTimeOver ? Time::time() - 1.f : Time::time());
        ceiling->ceilingWasHit = c.ceiling;
        // The sensor range has to fit the forced state: extended when the character starts on the
        // ground or sliding, normal when it starts in the air.
        physics->IsUsingExtendedSensorRange = c.from == State::Grounded || c.from == State::Sliding;
        // Creating the character may already have counted a landing, so the counter starts again
        // at zero for the measured step.
        landings = 0;
        world->Step(1);
        EXPECT_EQ(mover->CurrentControllerState(), c.to);
        EXPECT_EQ(landings, c.lands ? 1 : 0);
        EXPECT_FALSE(ceiling->HitCeiling()) << "the flag is reset at the end of every step";
        if (c.ceiling) {
            EXPECT_FLOAT_EQ(mover->GetMomentum().y, -30.f * kStep)
                << "a ceiling takes the upward speed away; then gravity acts";
        }
    }
}

TEST_F(MoverControllerTest, AFallingCharacterGainsThirtyPerSecondDownwardAndLandsOnTheGround) {
    Floor();
    Character({0, 3, 0}, false);
    int steps = 0;
    // The limit of 200 steps ends the loop with a failed check, instead of hanging, if the
    // character never lands.
    while (mover->CurrentControllerState() != State::Grounded && steps < 200) {
        world->Step(1);
        ++steps;
        if (mover->CurrentControllerState() == State::Falling) {
            ASSERT_NEAR(mover->GetMomentum().y, -30.f * kStep * steps, 1e-3f);
        }
    }
    EXPECT_EQ(mover->CurrentControllerState(), State::Grounded);
    EXPECT_EQ(landings, 1);
    // The fall takes sqrt(2 * 3 / 30) = 0.447 seconds, about 27 steps at 60 per second. The
    // tolerance of 4 leaves room for the sensor finding the ground early.
    EXPECT_NEAR(steps, std::sqrt(2.f * 3.f / 30.f) * 60.f, 4.f) << "a free fall of 3 units";
    world->Step(5);
    EXPECT_EQ(mover->GetMomentum(), glm::vec3(0.f)) << "grounded: no vertical momentum";
    EXPECT_NEAR(Foot().y, 0.f, 1e-3f);
}

TEST_F(MoverControllerTest, TheCharacterHoldsItsHeightAboveTheGroundWhileStandingAndRunning) {
    Floor();
    Block("Bump", {2, 0.2f, 2}, 0.2f, 0, 5);
    Character({0, 0.1f, 0}); // starts a little too high: the correction settles it
    world->Step(3);
    for (int frame = 0; frame < 60; ++frame) {
        world->Step(1);
        if (mover->CurrentControllerState() == State::Grounded && std::abs(Foot().z - 5.f) > 1.6f) {
            ASSERT_NEAR(Foot().y, 0.f, 1e-3f) << "frame " << frame;
        }
    }
    input->vertical = 1.f;
    float highest = 0.f;
    for (int frame = 0; frame < 60; ++frame) {
        world->Step(1);
        ASSERT_EQ(mover->CurrentControllerState(), State::Grounded) << "frame " << frame;
        // The height is sampled just near the middle of the bump, which spans z from 4 to 6, so
        // that the way up and down its edges does not count.
        if (std::abs(Foot().z - 5.f) < 0.4f)
            highest = std::max(highest, Foot().y);
    }
    EXPECT_GT(Foot().z, 6.5f);
    EXPECT_NEAR(highest, 0.2f, 1e-2f) << "on the bump it stands on the bump";
    EXPECT_NEAR(Foot().y, 0.f, 1e-2f);
}

TEST_F(MoverControllerTest, AStepBelowTheStepHeightIsClimbedAndOneAboveIsNot) {
    struct Case {
        float height;
        bool climbed;
    };
    // The two heights lie either side of the controller's step height, one low enough to climb and
    // one too high.
    for (const Case c : {Case{0.4f, true}, Case{0.7f, false}}) {
        SCOPED_TRACE(c.height);
        FreshWorld();
        Floor();
        Block("Step", {6, c.height, 6}, c.height, 0, 5); // near face at z = 2
        Character({0, 0, 0});
        world->Step(2);
        // At 7 units per second, 45 frames cover up to 5.25 units, enough to pass z = 3 if the
        // step is climbed. The direction is given again before each step so that the character
        // keeps walking.
        for (int frame = 0; frame < 45; ++frame) {
            mover->MoveDirection({0, 0, 1});
            world->Step(1);
        }
        if (c.climbed) {
            EXPECT_GT(Foot().z, 3.f);
            EXPECT_NEAR(Foot().y, c.height, 1e-2f);
        } else {
            EXPECT_LT(Foot().z, 2.f) << "the collider stops at the face";
            EXPECT_LT(Foot().y, 0.2f) << "at most riding up the edge on the capsule's round end";
        }
        EXPECT_EQ(mover->CurrentControllerState(), State::Grounded);
    }
}

TEST_F(MoverControllerTest, MomentumDecaysByFrictionOnTheGroundAndInTheAir) {
    Floor();
    Character({0, 0, 0}, false);
    world->Step(2);
    ASSERT_EQ(mover->CurrentControllerState(), State::Grounded);
    // Ground friction takes 100 per second, about 1.67 per step, so 10 is used up after six steps.
    // The seven steps run here go past zero, which would show up a reversal.
    mover->SetMomentum({10, 0, 0});
    world->Step(1);
    EXPECT_NEAR(mover->GetMomentum().x, 10.f - 100.f * kStep, 1e-4f);
    world->Step(6);
    EXPECT_EQ(mover->GetMomentum(), glm::vec3(0.f)) << "friction stops at zero, never reverses";

    PlaceFoot({0, 30, 0});
    world->Step(2);
    ASSERT_EQ(mover->CurrentControllerState(), State::Falling);
    // Keeps the vertical part as it is and replaces just the horizontal one, so air friction of
    // 0.5 per second and gravity can be checked side by side.
    const glm::vec3 before{10, mover->GetMomentum().y, 0};
    mover->SetMomentum(before);
    world->Step(1);
    EXPECT_NEAR(mover->GetMomentum().x, 10.f - 0.5f * kStep, 1e-4f);
    EXPECT_NEAR(mover->GetMomentum().y, before.y - 30.f * kStep, 1e-4f);
}

TEST_F(MoverControllerTest, LocalMomentumTurnsWithTheCharacter) {
    Character({0, 30, 0}, false);
    mover->useLocalMomentum = true;
    mover->SetMomentum({0, 0, 5});
    // A yaw of 90 degrees turns +z onto +x, so the stored (0, 0, 5) now reads as 5 along x. The
    // reverse turn takes a world +z onto local -x, hence the -5 further down.
    mover->GetTransform().SetRotation(Transform::FromEuler({0, 90, 0}));
    EXPECT_NEAR(mover->GetMomentum().x, 5.f, 1e-4f) << "stored locally, the momentum turns along";
    EXPECT_EQ(mover->Momentum(), glm::vec3(0, 0, 5)) << "the raw field is local";
    mover->SetMomentum({0, 0, 5});
    EXPECT_NEAR(mover->Momentum().x, -5.f, 1e-4f) << "a world momentum is stored turned back";
}

TEST_F(MoverControllerTest, CommandsAndInputBecomeMovementAtTheNextStep) {
    Floor();
    Character({0, 0, 0});
    world->Step(2);
    ASSERT_EQ(mover->CurrentControllerState(), State::Grounded);

    mover->MoveBy({1, 0, 0});
    world->Step(1);
    EXPECT_NEAR(Foot().x, 1.f, 1e-3f) << "a displacement is made in one step on the ground";
    world->Step(1);
    EXPECT_NEAR(Foot().x, 1.f, 1e-3f) << "and only once";

    // Both axes at 1 make a vector of length 1.41, which is cut to 1 and gives the speed of 7. A
    // commanded direction keeps its length, so (2, 0, 0) gives 14.
    input->horizontal = input->vertical = 1.f;
    world->Step(1);
    EXPECT_NEAR(glm::length(mover->GetMovementVelocity()), 7.f, 1e-3f) << "input is clamped to length 1";
    input->horizontal = input->vertical = 0.f;
    mover->MoveDirection({2, 0, 0});
    world->Step(1);
    EXPECT_NEAR(glm::length(mover->GetMovementVelocity()), 14.f, 1e-3f) << "a command is not";
    mover->MoveDirectionLocal({0, 5, 1});
    world->Step(1);
    EXPECT_NEAR(mover->GetMovementVelocity().z, 7.f, 1e-3f) << "local y is ignored";
    EXPECT_NEAR(mover->GetMovementVelocity().y, 0.f, 1e-3f);

    PlaceFoot({0, 30, 0});
    world->Step(2);
    ASSERT_EQ(mover->CurrentControllerState(), State::Falling);
    // Read after the character is in the air, so the difference covers just the one displacement.
    // Air control of 0.4 turns the commanded 1 unit into 0.4.
    const float x = Foot().x;
    mover->MoveBy({1, 0, 0});
    world->Step(1);
    EXPECT_NEAR(Foot().x - x, 0.4f, 1e-3f) << "air control";
}

TEST_F(MoverControllerTest, ACameraSetsTheInputAxesOnTheGroundPlane) {
    Floor();
    SceneObject& camera = world->CreateObject("Camera");
    // The camera also looks down by 40 degrees. The full 7 along x shows that its forward axis is
    // flattened and brought back to length 1; without that, x would be 7 * cos(40), about 5.4.
    camera.GetTransform().SetRotation(Transform::FromEuler({40, 90, 0})); // looking down toward +x
    Character({0, 0, 0});
    mover->cameraTransform = Ref<Transform>(&camera.GetTransform());
    world->Step(2);
    input->vertical = 1.f;
    world->Step(1);
    const glm::vec3 v = mover->GetMovementVelocity();
    EXPECT_NEAR(v.x, 7.f, 1e-3f);
    EXPECT_NEAR(v.y, 0.f, 1e-3f);
    EXPECT_NEAR(v.z, 0.f, 1e-3f);
}

TEST_F(MoverControllerTest, AHeldJumpKeyJumpsOnceAtExactlyTheJumpSpeedForTheJumpDuration) {
    Floor();
    Character({0, 0, 0});
    world->Step(2);
    landings = 0; // placed in the air, the character lands on its first step
    input->jump = true;
    world->Step(1); // the key is sampled every frame, after the physics step
    EXPECT_EQ(jumps, 0);
    world->Step(1);
    ASSERT_EQ(mover->CurrentControllerState(), State::Jumping);
    EXPECT_EQ(jumps, 1);
    int jumpingSteps = 0;
    while (mover->CurrentControllerState() == State::Jumping) {
        // The jump speed is compared exactly, since gravity must not act while the state is
        // Jumping. At 60 steps per second the 0.2 seconds are about 12 steps, and the check below
        // allows two either way.
        EXPECT_EQ(mover->GetMomentum().y, 10.f);
        world->Step(1);
        ++jumpingSteps;
    }
    EXPECT_EQ(mover->CurrentControllerState(), State::Rising);
    EXPECT_NEAR(jumpingSteps * kStep, 0.2f, 2 * kStep);
    for (int i = 0; i < 120 && landings == 0; ++i)
        world->Step(1);
    EXPECT_EQ(landings, 1);
    world->Step(30);
    EXPECT_EQ(jumps, 1) << "the key is still held: no second jump";

    // The controller must see one step with the key up before a new press counts. The press then
    // takes two steps, one to sample the key and one to jump.
    input->jump = false;
    world->Step(1);
    input->jump = true;
    world->Step(2);
    EXPECT_EQ(jumps, 2);
    input->jump = false;
    world->Step(2);
    EXPECT_EQ(mover->CurrentControllerState(), State::Rising) << "letting go ends the jump early";
}

TEST_F(MoverControllerTest, JumpingWhileRunningCarriesTheRunReducedByAirControl) {
    Floor();
    Character({0, 0, 0}, false);
    world->Step(2);
    for (int i = 0; i < 5; ++i) {
        mover->MoveDirection({1, 0, 0});
        world->Step(1);
    }
    // The run goes on during the jump steps, so there is a speed of 7 to carry over. The jump
    // momentum keeps 7 - 2.8 = 4.2, and the 2.8 left out is what air control can still steer.
    mover->Jump();
    for (int i = 0; i < 2; ++i) {
        mover->MoveDirection({1, 0, 0});
        world->Step(1);
    }
    ASSERT_EQ(jumps, 1);
    EXPECT_NEAR(jumpMomentum.x, 7.f - 7.f * 0.4f, 1e-3f);
    EXPECT_NEAR(jumpMomentum.y, 10.f, 1e-3f);
}

TEST_F(MoverControllerTest, AJumpUnderACeilingEndsWhenTheHeadBumps) {
    Floor();
    Block("Ceiling", {6, 0.5f, 6}, 3.0f); // underside at 2.5, the head at 1.75 + the jump's rise
    Character({0, 0, 0}, true, true);
    world->Step(2);
    input->jump = true;
    bool fell = false;
    float top = 0.f;
    // Stops at the first falling step, so the momentum checked below belongs to the bump. The head
    // has 0.75 of room, while 0.2 seconds at speed 10 would rise 2 units, so the ceiling is met
    // during the jump.
    for (int i = 0; i < 30 && !fell; ++i) {
        world->Step(1);
        top = std::max(top, Foot().y);
        fell = mover->CurrentControllerState() == State::Falling;
    }
    EXPECT_TRUE(fell) << "the ceiling cut the jump";
    EXPECT_LE(mover->GetMomentum().y, 0.f);
    EXPECT_LT(top, 1.f);
}

TEST_F(MoverControllerTest, ASteepSlopeSlidesTheCharacterDownhill) {
    Slope(81.f);
    Character({0, 0, 0});
    // Forced to Grounded so that the slide comes from the slope's angle of 81 degrees, past the
    // limit of 80, and not from the way the character was placed.
    mover->ForceState(State::Grounded);
    world->Step(1);
    ASSERT_EQ(mover->CurrentControllerState(), State::Sliding);
    EXPECT_FALSE(mover->IsSliding() && !mover->IsGrounded()) << "sliding counts as grounded";
    const glm::vec3 m = mover->GetMomentum();
    EXPECT_LT(m.y, 0.f) << "down the slope";
    EXPECT_LT(m.x, 0.f) << "toward -x, where the slope's normal leans";
}

TEST_F(MoverControllerTest, WithoutAnInputTheControllerWarnsOnceAndStillObeysCommands) {
    // The capture has to exist before the character, because the warning is logged while the
    // character is being set up. Counting again after the steps shows that it is not repeated each
    // frame.
    LogCapture log;
    Floor();
    Character({0, 0, 0}, false);
    EXPECT_TRUE(log.Contains("No character input script has been attached to this gameobject"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    world->Step(2);
    mover->MoveBy({0, 0, 1});
    world->Step(1);
    EXPECT_NEAR(Foot().z, 1.f, 1e-3f);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
}

TEST_F(MoverControllerTest, WithoutMoverPhysicsTheControllerSaysSoAndStaysStill) {
    LogCapture log;
    SceneObject& o = world->CreateObject("Loose");
    // An input is attached, so the missing MoverPhysics is the complaint being tested. The command
    // that follows is accepted without an error but moves nothing.
    o.AddComponent<ScriptedCharacterInput>();
    auto& loose = o.AddComponent<TestMover>();
    EXPECT_TRUE(log.Contains("needs a MoverPhysics"));
    loose.MoveBy({1, 0, 0});
    world->Step(3);
    EXPECT_EQ(o.GetTransform().Position(), glm::vec3(0.f));
}

} // namespace
} // namespace movertest
