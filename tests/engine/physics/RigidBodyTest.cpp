/*
 * Tests how a rigid body moves and how its pose passes between the simulation and the transform.
 * Forces and velocities go in through the body, code moves go in through the transform, and
 * world.Step brings the two together. Most tests use the fixture's 1/60 s step, so counts of steps
 * read as time: 60 are one second. The interpolation test sets a longer step, which makes the
 * shown pose differ from the simulated one.
 */
#include "PhysicsFixture.h"

#include <cmath>

namespace physicstest {
namespace {

using RigidBodyTest = PhysicsTest;

TEST_F(RigidBodyTest, FallsUnderGravityAndComesToRestOnTheGround) {
    Ground();
    SceneObject& ball = Object("Ball", {0, 3, 0});
    Sphere(ball, 0.5f);
    RigidBody& body = Body(ball);

    world.Step(1);
    // Starting from rest, one step adds 9.81 / 60 = 0.1635 m/s downwards.
    EXPECT_NEAR(body.Velocity().y, -9.81f / 60.f, 1e-4f) << "one step of gravity";
    EXPECT_LT(ball.GetTransform().Position().y, 3.f) << "the pose is written back to the transform";

    // The 2.5 m drop takes about 0.7 s, so four seconds leave ample time to settle. The resting
    // height is the ball's radius.
    world.Step(240);
    EXPECT_NEAR(ball.GetTransform().Position().y, 0.5f, 0.02f) << "resting on the ground, not in it";
    EXPECT_LT(glm::length(body.Velocity()), 0.05f);
    world.Step(180);
    EXPECT_TRUE(body.IsSleeping()) << "still for more than two seconds";
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedSpeed; // along x after one step, for an input of 3 along x
};

TEST_F(RigidBodyTest, ForceModesChangeTheVelocityByTheirOwnRule) {
    const float dt = 1.f / 60.f;
    // Impulse divides the input by the mass, 3 / 0.5 = 6, and VelocityChange takes it as it is.
    // Force and Acceleration act over one step: 3 / 2 / 60 = 0.025 with the mass and 3 / 60 = 0.05
    // without it.
    const ForceCase cases[] = {
        {ForceMode::Impulse, 0.5f, 3.f / 0.5f},   {ForceMode::Impulse, 4.f, 3.f / 4.f},
        {ForceMode::VelocityChange, 4.f, 3.f},    {ForceMode::Force, 2.f, 3.f / 2.f * dt},
        {ForceMode::Acceleration, 2.f, 3.f * dt},
    };
    for (const ForceCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " mass " + std::to_string(c.mass));
        RigidBody& body = Body(Object("B", {0, 10, 0}), c.mass, false);
        Sphere(body.Owner(), 0.1f);
        body.AddForce({3, 0, 0}, c.mode);
        // These two modes must show in the velocity before any step; the others are checked after
        // the step that applies them.
        if (c.mode == ForceMode::Impulse || c.mode == ForceMode::VelocityChange) {
            EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f) << "at once";
        }
        world.Step(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f);
        // With gravity off nothing else acts, so the speed would change here only if the force
        // were applied a second time.
        world.Step(1);
        EXPECT_NEAR(body.Velocity().x, c.expectedSpeed, 1e-5f) << "a force lasts one step";
        // All cases use the same position, so the old body has to be gone before the next one is
        // created.
        world.Destroy(&body.Owner());
        world.Step(1);
    }
}

TEST_F(RigidBodyTest, CodeMovesTeleportDynamicBodiesAndMoveKinematicOnesThroughTheWorld) {
    SceneObject& dynamicObject = Object("Dynamic", {0, 0, 0});
    Sphere(dynamicObject, 0.5f);
    RigidBody& dynamic = Body(dynamicObject, 1.f, false);
    dynamic.SetVelocity({1, 0, 0});
    world.Step(1);
    // Moved through the transform, not the body: the next step has to pick the new pose up.
    dynamicObject.GetTransform().SetPosition({0, 50, 0});
    world.Step(1);
    EXPECT_NEAR(dynamic.Position().y, 50.f, 1e-5f);
    EXPECT_NEAR(dynamic.Velocity().x, 1.f, 1e-5f) << "a teleport keeps the velocity";

    // A kinematic box walked by code into a resting ball pushes it away.
    SceneObject& ballObject = Object("Ball", {0, -20, 0});
    Sphere(ballObject, 0.5f);
    RigidBody& ball = Body(ballObject, 1.f, false);
    SceneObject& pusher = Object("Pusher", {-2, -20, 0});
    Box(pusher, {1, 1, 1});
    Body(pusher).SetIsKinematic(true);
    // The box's front starts at x = -1.5 and the ball's near side is at -0.5, so they meet after
    // about ten moves of 0.1. Thirty moves carry the box from -2 to 1, at 6 m/s.
    for (int i = 0; i < 30; ++i) {
        pusher.GetTransform().Translate({0.1f, 0, 0}, Space::World);
        world.Step(1);
    }
    EXPECT_GT(ball.Velocity().x, 1.f);
    EXPECT_NEAR(pusher.GetTransform().Position().x, 1.f, 1e-4f) << "a kinematic body goes where code puts it";
}

TEST_F(RigidBodyTest, FrozenAxesAndMovePosition) {
    SceneObject& o = Object("Mover", {0, 5, 0});
    Sphere(o, 0.5f);
    RigidBody& body = Body(o);
    // Set before the pushes below, so the torque and the y part of the force meet axes that are
    // already frozen.
    body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    body.AddTorque({0, 0, 10}, ForceMode::VelocityChange);
    body.AddForce({0, 10, 2}, ForceMode::VelocityChange);
    world.Step(30);
    EXPECT_FLOAT_EQ(o.GetTransform().Position().y, 5.f) << "gravity and the push along y do nothing";
    EXPECT_GT(o.GetTransform().Position().z, 0.5f);
    EXPECT_EQ(body.AngularVelocity(), glm::vec3(0.f));

    body.MovePosition({3, 5, 3});
    world.Step(1);
    // The body jumps to the target and the same step still carries it along z at its speed of 2,
    // adding 2 / 60 = 0.033.
    EXPECT_NEAR(glm::length(body.Position() - glm::vec3(3, 5, 3 + 2.f / 60.f)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(o.GetTransform().Position() - body.Position()), 0.f, 1e-5f);
}

TEST_F(RigidBodyTest, CollidersBelowABodyMoveWithItAndBecomeStaticWhenItGoes) {
    Ground();
    SceneObject& root = Object("Root", {0, 2, 0});
    RigidBody& body = Body(root);
    SceneObject& child = Object("Child", {1, 2, 0}, &root);
    SphereCollider& sphere = Sphere(child, 0.25f);
    // The root has a body but no collider; the child's sphere attaches to the body above it as
    // soon as it is added, without a step.
    EXPECT_EQ(sphere.AttachedRigidbody(), &body);
    world.Step(120);
    EXPECT_NEAR(child.GetTransform().Position().y, 0.25f, 0.03f) << "the child's sphere carries the body";

    // Destroying the body leaves the object where it is, its collider now static.
    world.Destroy(&body);
    world.Step(1); // gone at the end of this frame
    const glm::vec3 restingAt = child.GetTransform().Position();
    world.Step(30);
    EXPECT_EQ(sphere.AttachedRigidbody(), nullptr);
    EXPECT_EQ(child.GetTransform().Position(), restingAt);
    RaycastHit hit;
    // Finding the sphere with a ray shows that the collider outlived its body and still takes part
    // in queries.
    EXPECT_TRUE(Physics().Raycast(restingAt + glm::vec3(0, 2, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, &sphere);
}

TEST_F(RigidBodyTest, ResizingAColliderReshapesItAndBoundsFollow) {
    SceneObject& o = Object("Box", {1, 2, 3});
    o.GetTransform().SetLocalScale({2, 2, 2});
    BoxCollider& box = Box(o, {1, 1, 1});
    Bounds b = box.WorldBounds();
    // A size of 1 scaled by 2 reaches 1 to either side of the centre (1, 2, 3).
    EXPECT_NEAR(glm::length(b.min - glm::vec3(0, 1, 2)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(b.max - glm::vec3(2, 3, 4)), 0.f, 1e-4f);
    box.SetSize({1, 3, 1});
    b = box.WorldBounds();
    // A height of 3 scaled by 2 is 6, so the box now spans y = -1 to 5 and the ray from above
    // stops at 5.
    EXPECT_NEAR(b.Size().y, 6.f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({1, 10, 3}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 5.f, 1e-3f) << "casts see the new shape at once";
}

TEST_F(RigidBodyTest, AnInterpolatedTransformTrailsTheSimulationSmoothlyWithoutTeleportingIt) {
    world.GetTime().fixedDeltaTime = 0.05f; // three frames per step
    SceneObject& o = Object("Glider", {0, 0, 0});
    Sphere(o, 0.5f);
    RigidBody& body = Body(o, 1.f, false);
    body.SetInterpolation(RigidbodyInterpolation::Interpolate);
    body.SetVelocity({1, 0, 0});
    float last = -1.f;
    // Sixty frames are one second, or about twenty steps of 0.05 s. The tolerance on the final
    // position allows for one step more or less.
    for (int frame = 0; frame < 60; ++frame) {
        world.Step(1);
        const float shown = o.GetTransform().Position().x;
        if (frame >= 3) { // from the first step on
            EXPECT_GT(shown, last) << "moves every frame, not every step";
        }
        // The shown x lies between the poses of the last two steps. At a speed of 1 they are 0.05
        // apart, which gives the lower bound.
        EXPECT_LE(shown, body.Position().x + 1e-6f);
        EXPECT_GE(shown, body.Position().x - 0.05f - 1e-6f) << "at most one step behind";
        last = shown;
    }
    EXPECT_NEAR(body.Velocity().x, 1.f, 1e-5f) << "the shown poses are not taken for code moves";
    EXPECT_NEAR(body.Position().x, 1.f, 0.051f);
}

} // namespace
} // namespace physicstest
