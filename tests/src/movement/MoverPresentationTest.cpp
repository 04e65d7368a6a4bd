/*
 * Tests the two components that show a controller's motion: one turns the model toward the
 * velocity, the other feeds an Animator. A StubController replaces the physics, so a test writes a
 * velocity or raises a landing, steps the world and reads the model's yaw or the animator's
 * parameters. The body stays inactive until a test has added and wired its components. Expected
 * values after a single step are exact fractions of the target, so the number of steps matters.
 */
#include "MoverFixture.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "src/movement/Controller.h"
#include "src/movement/MoverAnimation.h"
#include "src/movement/MoverRotateTowardVelocity.h"

namespace movertest {
namespace {

using arcade::MoverAnimation;
using arcade::MoverRotateTowardVelocity;

// A controller whose velocities and ground contact the test sets.
class StubController : public arcade::Controller {
public:
    glm::vec3 velocity{0.f};
    // The part of the velocity that comes from input, followed in place of `velocity` when
    // ignoreControllerMomentum is set.
    glm::vec3 movementVelocity{0.f};
    bool grounded = true;
    glm::vec3 GetVelocity() const override { return velocity; }
    glm::vec3 GetMovementVelocity() const override { return movementVelocity; }
    bool IsGrounded() const override { return grounded; }
};

TEST(MoverRotateTowardVelocityMath, TurnsAtFullSpeedBeyondTheFallOffAngleAndNeverOvershoots) {
    MoverRotateTowardVelocity rotate;
    const float dt = 0.01f;
    struct Case {
        float angle;
        float step;
    };
    // Below 90 degrees the speed of 500 degrees per second falls in proportion: 45 degrees gives
    // 250. The cases of 1 and -1 use a full second, in which 1/90 * 500 = 5.6 degrees would
    // overshoot, so the step is cut to the angle itself.
    for (const Case c : {Case{45, 250 * dt}, Case{120, 500 * dt}, Case{-120, -500 * dt}, Case{90, 500 * dt},
                         Case{1, 1}, Case{-1, -1}, Case{0, 0}}) {
        EXPECT_NEAR(rotate.TurnStep(c.angle, c.angle == 1 || c.angle == -1 ? 1.f : dt), c.step, 1e-4f)
            << c.angle;
    }
    // A full turn is taken off only past 360 in either direction, and the sign stays: 370 becomes
    // 10, -370 becomes -10.
    EXPECT_FLOAT_EQ(MoverRotateTowardVelocity::WrapRotation(350.f + 20.f), 10.f);
    EXPECT_FLOAT_EQ(MoverRotateTowardVelocity::WrapRotation(-350.f - 20.f), -10.f);
    EXPECT_FLOAT_EQ(MoverRotateTowardVelocity::WrapRotation(359.f), 359.f);
}

class MoverPresentationTest : public MoverTest {
protected:
    MoverPresentationTest() {
        body = &world->CreateObject("Body");
        body->SetActive(false);
        controller = &body->AddComponent<StubController>();
        model = &world->CreateObject("Model", body);
    }
    // Zero faces +z and 90 faces +x. Straight back may come out as 180 or -180, so a test for it
    // compares the absolute value.
    float ModelYaw() const {
        const glm::vec3 f = model->GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }

    // These point into the world made by the base constructor. FreshWorld replaces that world
    // without resetting them, so they must be set again after such a call.
    SceneObject* body;
    StubController* controller;
    SceneObject* model;
};

TEST_F(MoverPresentationTest, TheModelTurnsTowardTheHorizontalVelocity) {
    auto& rotate = model->AddComponent<MoverRotateTowardVelocity>();
    rotate.controller = Ref<arcade::Controller>(controller);
    body->SetActive(true);

    controller->velocity = {0, 5, 0};
    world->Step(10);
    EXPECT_NEAR(ModelYaw(), 0.f, 1e-4f) << "a purely vertical velocity leaves it";

    controller->velocity = {3, -2, 0};
    world->Step(1);
    EXPECT_NEAR(ModelYaw(), 500.f / 60.f, 1e-2f) << "90 degrees away: full speed";
    // Within 90 degrees a step covers 500/90/60, about 9 percent, of the angle that is left, so
    // 300 steps leave far less than the tolerance.
    world->Step(300);
    EXPECT_NEAR(ModelYaw(), 90.f, 1e-3f) << "it closes in on the direction of travel, slowing down";

    rotate.ignoreControllerMomentum = true;
    // `velocity` still points along +x, so turning to -z proves that the other velocity is in use.
    controller->movementVelocity = {0, 0, -1};
    world->Step(300);
    EXPECT_NEAR(std::abs(ModelYaw()), 180.f, 1e-3f) << "following only the input part";
}

TEST_F(MoverPresentationTest, WithoutAControllerItWarnsAndSwitchesItselfOff) {
    // Created before the body is activated, so that it is in place for a warning given at that
    // moment.
    LogCapture log;
    // The parent body does carry a controller, but `rotate.controller` is left unset: the
    // component does not search for one.
    auto& rotate = model->AddComponent<MoverRotateTowardVelocity>();
    body->SetActive(true);
    world->Step(1);
    EXPECT_TRUE(log.Contains(
        "No controller script has been assigned to this 'TurnTowardControllerVelocity' component!"));
    EXPECT_FALSE(rotate.Enabled());
}

TEST_F(MoverPresentationTest, TheAnimatorReceivesSmoothedSpeedsGroundContactAndLandings) {
    auto animatorController = std::make_shared<AnimatorController>();
    for (const char* name : {"VerticalSpeed", "HorizontalSpeed", "ForwardSpeed", "StrafeSpeed"})
        animatorController->Parameters.push_back({name, AnimatorParameterType::Float});
    for (const char* name : {"IsGrounded", "IsStrafing"})
        animatorController->Parameters.push_back({name, AnimatorParameterType::Bool});
    animatorController->Parameters.push_back({"OnLand", AnimatorParameterType::Trigger});
    // The trigger shows as the layer entering "Land".
    AnimatorLayer layer;
    layer.Name = "Base";
    layer.States = {{"Idle"}, {"Land"}};
    AnimatorTransition toLand;
    // Reachable from any state and with no way back, so the layer stays in "Land" until the test
    // plays "Idle" itself.
    toLand.To = "Land";
    toLand.Conditions = {{"OnLand", AnimatorConditionMode::If}};
    layer.AnyState = {toLand};
    animatorController->Layers = {layer};
    for (const char* clip : {"Idle", "Land"}) {
        AnimationClip c;
        c.Name = clip;
        // Far longer than the few frames of this test, so a clip running out cannot affect the
        // state.
        c.Length = 10.f;
        animatorController->Clips.push_back(c);
    }
    // Called once parameters, layers and clips are complete, and before the animator receives the
    // controller.
    animatorController->Prepare();
    auto& animator = model->AddComponent<Animator>();
    animator.SetController(animatorController);
    model->GetTransform().SetLocalRotation(Transform::FromEuler({0, 90, 0})); // facing +x
    auto& animation = body->AddComponent<MoverAnimation>();
    animation.useStrafeAnimations = true;
    body->SetActive(true);

    // The horizontal length is 5. With the model facing +x, 3 is forward and its right is -z, so 4
    // along +z is a strafe of -4.
    controller->velocity = {3, -2, 4};
    controller->grounded = false;
    world->Step(1);
    EXPECT_NEAR(animator.GetFloat("HorizontalSpeed"), 5.f * 0.8f, 1e-4f) << "smoothed toward the real speed";
    // Not smoothed, unlike the other speeds: the full value arrives in the first frame.
    EXPECT_NEAR(animator.GetFloat("VerticalSpeed"), -2.f, 1e-4f) << "signed";
    EXPECT_NEAR(animator.GetFloat("ForwardSpeed"), 3.f * 0.8f, 1e-4f) << "along the model's forward, +x";
    EXPECT_NEAR(animator.GetFloat("StrafeSpeed"), -4.f * 0.8f, 1e-4f);
    EXPECT_FALSE(animator.GetBool("IsGrounded"));
    EXPECT_TRUE(animator.GetBool("IsStrafing"));
    world->Step(1);
    // The second frame closes 80 percent of the gap that was left: 4 + 0.8 * (5 - 4) = 4.8, which
    // is 5 * 0.96.
    EXPECT_NEAR(animator.GetFloat("HorizontalSpeed"), 5.f * 0.96f, 1e-4f);

    EXPECT_EQ(animator.CurrentStateName(0), "Idle");
    controller->OnLand.Raise({0, -3, 0});
    world->Step(1);
    EXPECT_EQ(animator.CurrentStateName(0), "Land");
    // Had the trigger stayed set, the next step would enter "Land" again.
    animator.Play("Idle");
    world->Step(1);
    EXPECT_EQ(animator.CurrentStateName(0), "Idle") << "one landing, one trigger";

    animation.SetEnabled(false);
    controller->OnLand.Raise({0, -3, 0});
    world->Step(1);
    EXPECT_EQ(animator.CurrentStateName(0), "Idle") << "a disabled driver is not subscribed";
    // The landing raised while disabled must not be made up for now; the new subscription is
    // proved by the last landing below.
    animation.SetEnabled(true);
    controller->OnJump.Raise({0, 10, 0});
    world->Step(1);
    EXPECT_EQ(animator.CurrentStateName(0), "Idle") << "a jump sets nothing";
    controller->OnLand.Raise({0, -3, 0});
    world->Step(1);
    EXPECT_EQ(animator.CurrentStateName(0), "Land");
}

} // namespace
} // namespace movertest
