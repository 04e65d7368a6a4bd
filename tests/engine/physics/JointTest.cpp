/*
 * Exercises joints in a stepped world: holding two bodies together, stopping at hinge limits and
 * outliving a destroyed body. The tests place the objects in the pose the joint should keep, add
 * colliders and bodies, then the joint, and step the world so that it takes hold. Bodies are
 * compared by pose afterwards, at 60 steps to the second.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"

namespace physicstest {
namespace {

using JointTest = PhysicsTest;

enum class Kind { Fixed, Hinge, Character };

Joint& AddJoint(SceneObject& o, Kind kind) {
    switch (kind) {
    case Kind::Fixed:
        return o.AddComponent<FixedJoint>();
    case Kind::Hinge:
        return o.AddComponent<HingeJoint>();
    case Kind::Character:
        // Leaves the switch so that the last return serves this kind and also gives the function a
        // value on every path.
        break;
    }
    return o.AddComponent<CharacterJoint>();
}

// A ball hangs 1 m below a kinematic anchor from a joint at the anchor; whatever the kind, it holds the
// ball at that distance, and once destroyed the ball falls.
TEST_F(JointTest, AJointHoldsTwoBodiesTogetherUntilItIsDestroyed) {
    for (Kind kind : {Kind::Fixed, Kind::Hinge, Kind::Character}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SceneObject& anchor = Object("Anchor", {0, 5, 0});
        Sphere(anchor, 0.1f);
        RigidBody& anchorBody = Body(anchor);
        anchorBody.SetIsKinematic(true);
        SceneObject& ball = Object("Ball", {0, 4, 0});
        Sphere(ball, 0.2f);
        Body(ball, 2.f);
        Joint& joint = AddJoint(ball, kind);
        // The ball is at y = 4, so one unit up in its space is y = 5, the centre of the kinematic
        // body.
        joint.SetAnchor({0, 1, 0}); // at the anchor, in the ball's space
        joint.SetConnectedBody(&anchorBody);
        world.Step(1);
        EXPECT_TRUE(joint.IsActive());
        world.Step(119);
        EXPECT_NEAR(glm::distance(ball.GetTransform().Position(), anchor.GetTransform().Position()), 1.f,
                    0.02f);

        world.Destroy(&joint);
        // Half a second of free fall covers about 1.2 m, which takes the ball from y = 4 to below
        // 3.
        world.Step(30);
        EXPECT_LT(ball.GetTransform().Position().y, 3.f) << "free to fall";
        world.Destroy(&anchor);
        world.Destroy(&ball);
        // Lets the destruction take effect, so the next kind starts without the previous pair in
        // the same place.
        world.Step(1);
    }
}

TEST_F(JointTest, HingeLimitsStopTheSwing) {
    // A horizontal bar hinged to the world at its left end swings down about z, but only 30 degrees.
    SceneObject& bar = Object("Bar", {0.5f, 3, 0});
    auto& capsule = bar.AddComponent<CapsuleCollider>();
    capsule.SetDirection(CapsuleCollider::Axis::X);
    capsule.SetRadius(0.05f);
    capsule.SetHeight(1.f);
    Body(bar);
    HingeJoint& hinge = bar.AddComponent<HingeJoint>();
    // The bar's centre is at x = 0.5, so its left end, the pivot, is at (0, 3, 0). No connected
    // body is set, which ties that point to the world.
    hinge.SetAnchor({-0.5f, 0, 0});
    hinge.SetAxis({0, 0, 1});
    hinge.SetLimits(-30.f, 30.f);
    world.Step(120);
    EXPECT_NEAR(std::abs(hinge.Angle()), 30.f, 2.f);
    const glm::vec3 end = bar.GetTransform().TransformPoint({0.5f, 0, 0});
    // The free end is 1 m from the pivot, so a 30 degree drop lowers it by sin 30 = 0.5, to y =
    // 2.5.
    EXPECT_NEAR(end.y, 3.f - std::sin(glm::radians(30.f)), 0.03f);
    EXPECT_NEAR(glm::distance(bar.GetTransform().TransformPoint({-0.5f, 0, 0}), glm::vec3(0, 3, 0)), 0.f,
                0.01f);
}

TEST_F(JointTest, DestroyingABoneBodyKeepsItsPoseAndFreesTheJoint) {
    SceneObject& upper = Object("Upper", {0, 2, 0});
    Sphere(upper, 0.2f);
    RigidBody& upperBody = Body(upper);
    upperBody.SetIsKinematic(true);
    SceneObject& lower = Object("Lower", {0, 1, 0});
    Sphere(lower, 0.2f);
    RigidBody& lowerBody = Body(lower);
    CharacterJoint& joint = lower.AddComponent<CharacterJoint>();
    joint.SetConnectedBody(&upperBody);
    joint.SetAnchor({0, 1, 0});
    world.Step(10);
    ASSERT_TRUE(joint.IsActive());
    const glm::vec3 pose = lower.GetTransform().Position();
    // Only the body component goes; the object, its collider and the joint stay. Without a body
    // neither gravity nor the joint may move the object, so the pose is compared exactly.
    world.Destroy(&lowerBody);
    world.Step(20);
    EXPECT_FALSE(joint.IsActive()) << "a joint without its body waits";
    EXPECT_EQ(lower.GetTransform().Position(), pose) << "the bone stays where it was";
}

} // namespace
} // namespace physicstest
