/*
 * Checks the numbers behind ground contact: the collider's shape, the sensor's reach, the
 * correction velocity, the layers the cast can hit, and the ceiling angle. Several tests change a
 * flag, a position or a layer and then call CheckForGround by hand, since that call applies the
 * change and refreshes the result read next. The ceiling test hands made-up contacts to the
 * detector, with no physics step.
 */
#include "MoverFixture.h"
#include "engine/physics/SphereCollider.h"

namespace movertest {
namespace {

using MoverPhysicsTest = MoverTest;

TEST_F(MoverPhysicsTest, ShapesTheCapsuleAboveTheStepGapAndCalibratesTheSensorToTheFoot) {
    Floor();
    Character({0, 0, 0});
    auto* capsule = physics->Owner().GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr) << "a capsule is added when the character has no collider";
    ASSERT_NE(physics->Owner().GetComponent<RigidBody>(), nullptr);
    // The step gap takes a quarter of the height of 2. The capsule keeps 1.5 with its centre at
    // 0.25, so its bottom is at 0.25 - 0.75 = -0.5, half a unit above the foot at -1. From the
    // centre to the foot is 1.25, and the base range adds 0.1 percent: 1.25125.
    EXPECT_FLOAT_EQ(capsule->Height(), 1.5f);
    EXPECT_FLOAT_EQ(capsule->Radius(), 0.5f);
    EXPECT_FLOAT_EQ(capsule->Center().y, 0.25f);
    EXPECT_FLOAT_EQ(physics->Sensor()->CastLength(), 1.25f);
    EXPECT_FLOAT_EQ(physics->BaseSensorRange(), 1.25125f);
    EXPECT_FALSE(physics->Owner().GetComponent<RigidBody>()->UseGravity())
        << "the controller applies gravity";

    // The extension is the 0.5 gap: 1.25125 + 0.5 = 1.75125. The cast length is updated by the
    // check, not by setting the flag.
    physics->IsUsingExtendedSensorRange = true;
    physics->CheckForGround();
    EXPECT_FLOAT_EQ(physics->Sensor()->CastLength(), 1.75125f)
        << "a grounded character reaches a step further";
    physics->IsUsingExtendedSensorRange = false;
    physics->CheckForGround();
    EXPECT_FLOAT_EQ(physics->Sensor()->CastLength(), 1.25125f);

    // Ratios above 1 are clamped to 1. At 0 the capsule takes the full height at once, without
    // waiting for a check.
    physics->SetStepHeightRatio(1.5f);
    EXPECT_EQ(physics->StepHeightRatio(), 1.f);
    physics->SetStepHeightRatio(0.f);
    EXPECT_FLOAT_EQ(capsule->Height(), 2.f);
    EXPECT_FLOAT_EQ(physics->BaseSensorRange(), 1.001f) << "the collider bottom plus 0.1 percent";
    physics->IsUsingExtendedSensorRange = true;
    physics->CheckForGround();
    EXPECT_FLOAT_EQ(physics->Sensor()->CastLength(), 1.001f) << "no gap, nothing to extend";
}

TEST_F(MoverPhysicsTest, OtherShapesAreShapedAndTheSphereCastRadiusFollowsTheThickness) {
    struct Case {
        const char* shape;
        float sphereRadius;
    };
    for (const Case c : {Case{"Box", 0.4f}, Case{"Sphere", 0.4f}}) {
        SCOPED_TRACE(c.shape);
        FreshWorld();
        SceneObject& o = world->CreateObject("Character");
        o.SetActive(false);
        if (std::string(c.shape) == "Box")
            o.AddComponent<BoxCollider>();
        else
            o.AddComponent<SphereCollider>();
        auto& p = o.AddComponent<MoverPhysics>();
        p.sensorType = MoverPhysics::SensorType::Spherecast;
        o.SetActive(true);
        if (auto* box = o.GetComponent<BoxCollider>()) {
            EXPECT_EQ(box->Size(), glm::vec3(1.f, 1.5f, 1.f));
            EXPECT_FLOAT_EQ(box->Center().y, 0.25f);
        } else {
            auto* sphere = o.GetComponent<SphereCollider>();
            EXPECT_FLOAT_EQ(sphere->Radius(), 0.75f);
            EXPECT_FLOAT_EQ(sphere->Center().y, 0.25f);
        }
        // This is 0.8 of half the thickness of 1. The sphere collider's own radius of 0.75 comes
        // from the height and does not enter.
        EXPECT_FLOAT_EQ(p.Sensor()->SphereCastRadius(), c.sphereRadius);
    }
}

TEST_F(MoverPhysicsTest, TheCorrectionVelocityBringsTheCharacterToItsStandingHeightInOneStep) {
    Floor();
    struct Case {
        float foot;
        float expectedVelocity;
    };
    Character({0, 0, 0});
    // Distance over one step of 1/60 s: 0.1 too low gives 6 units per second up, 0.3 too high
    // gives 18 down. The second needs the extended range, as its floor is 1.55 below the
    // collider's centre, past the base range of 1.25125.
    for (const Case c : {Case{-0.1f, 0.1f / kStep}, Case{0.3f, -0.3f / kStep}, Case{0.f, 0.f}}) {
        SCOPED_TRACE(c.foot);
        PlaceFoot({0, c.foot, 0});
        physics->IsUsingExtendedSensorRange = true;
        physics->CheckForGround();
        ASSERT_TRUE(physics->IsGrounded());
        EXPECT_NEAR(physics->GroundAdjustmentVelocity().y, c.expectedVelocity, 1e-2f);
    }

    PlaceFoot({0, 0.3f, 0});
    physics->IsUsingExtendedSensorRange = false;
    physics->CheckForGround();
    EXPECT_FALSE(physics->IsGrounded()) << "a falling character only senses down to its foot";
    EXPECT_EQ(physics->GroundAdjustmentVelocity(), glm::vec3(0.f));
}

TEST_F(MoverPhysicsTest, TheCastMaskFollowsTheCollisionMatrixAndTheObjectsLayer) {
    Character({0, 5, 0});
    const int ignoreRaycast = LayerMask::NameToLayer("Ignore Raycast");
    EXPECT_FALSE(physics->CastMask().Contains(ignoreRaycast));
    EXPECT_TRUE(physics->CastMask().Contains(9));

    PhysicsWorld::Of(*world).IgnoreLayerCollision(8, 9);
    // The mask was built for the old layer, so the check below is needed before it is read again.
    // Only the pair 8 and 9 was switched off, which is why layer 0 stays in.
    physics->Owner().SetLayer(8);
    physics->CheckForGround();
    EXPECT_EQ(physics->currentLayer, 8);
    EXPECT_FALSE(physics->CastMask().Contains(9)) << "rebuilt at the next check after a layer change";
    EXPECT_TRUE(physics->CastMask().Contains(0));
}

TEST_F(MoverPhysicsTest, ACeilingIsAContactNormalCloseToStraightDown) {
    SceneObject& o = world->CreateObject("Head");
    auto& detector = o.AddComponent<CeilingDetector>();
    struct Case {
        CeilingDetector::CeilingDetectionMethod method;
        std::vector<float> degrees; // of each contact normal from straight down
        bool hit;
    };
    using M = CeilingDetector::CeilingDetectionMethod;
    // The limit lies between 9 and 11 degrees. The pair 30 and 0 tells two methods apart: its
    // first contact misses, but checking all of them finds the second. The averaged pairs come to
    // 9 and 14 degrees, one on either side.
    const Case cases[] = {
        {M::OnlyCheckFirstContact, {9}, true},          {M::OnlyCheckFirstContact, {11}, false},
        {M::OnlyCheckFirstContact, {30, 0}, false},     {M::CheckAllContacts, {30, 0}, true},
        {M::CheckAllContacts, {30, 11}, false},         {M::CheckAverageOfAllContacts, {15, 3}, true},
        {M::CheckAverageOfAllContacts, {25, 3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " first " << c.degrees[0]);
        detector.ceilingDetectionMethod = c.method;
        // One detector serves all cases, so a hit from the case before must not carry over.
        detector.ResetFlags();
        Collision collision;
        for (float d : c.degrees) {
            const float r = glm::radians(d);
            collision.contacts.push_back(ContactPoint{{0, 2, 0}, {std::sin(r), -std::cos(r), 0}});
        }
        detector.OnCollisionStay(collision);
        EXPECT_EQ(detector.HitCeiling(), c.hit);
    }
}

} // namespace
} // namespace movertest
