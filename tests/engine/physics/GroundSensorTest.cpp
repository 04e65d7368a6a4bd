/*
 * Checks a ground probe against a floor and a few boxes. The fixture builds the floor, a capsule
 * character and a sensor; the cases then change the sensor or the scene, call Cast and read the
 * stored hit through the getters. Those getters describe the latest Cast, so a changed setting
 * shows up only after casting again. No case steps the world: casts have to see objects just as
 * they were last placed. The layout test at the end needs no world and looks at ray positions as
 * plain points.
 */
#include "engine/physics/GroundSensor.h"

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"

#include <glm/geometric.hpp>

namespace physicstest {
namespace {

// A capsule character whose centre is 1 above its foot, standing over a floor whose top is at y = 0.
class GroundSensorTest : public PhysicsTest {
protected:
    // The cast origin is handed over as a world point, here the character's own centre. With a
    // height of 1.5 the capsule reaches down to y = 0.25, so the origin lies inside it and the
    // probe has to get past its own collider to measure 1 to the floor.
    GroundSensorTest() {
        Ground();
        character = &Object("Character", {0, 1, 0});
        capsule = &character->AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.5f);
        capsule->SetHeight(1.5f);
        Body(*character, 1.f, false);
        sensor = std::make_unique<GroundSensor>(character->GetTransform(), *capsule);
        sensor->SetCastOrigin({0, 1, 0});
        sensor->SetCastLength(2.f);
        sensor->SetSphereCastRadius(0.4f);
    }

    SceneObject* character;
    CapsuleCollider* capsule;
    // Built from references to the character's transform and capsule. As a member of the derived
    // fixture it is destroyed before the world in the base class.
    std::unique_ptr<GroundSensor> sensor;
};

TEST_F(GroundSensorTest, EveryKindMeasuresFromTheOriginAlongTheCastAndNeverHitsItsOwnCollider) {
    for (auto type : {GroundSensor::CastType::Raycast, GroundSensor::CastType::RaycastArray,
                      GroundSensor::CastType::Spherecast}) {
        SCOPED_TRACE(static_cast<int>(type));
        sensor->SetCastType(type);
        sensor->Cast();
        ASSERT_TRUE(sensor->HasDetectedHit());
        EXPECT_NEAR(sensor->GetDistance(), 1.f, 1e-3f) << "from the centre to the floor, not the capsule";
        EXPECT_NE(sensor->GetCollider(), capsule);
        EXPECT_NEAR(sensor->GetNormal().y, 1.f, 1e-3f);
        EXPECT_NEAR(sensor->GetPosition().y, 0.f, 1e-3f);
        EXPECT_EQ(character->Layer(), 0) << "the character's layer is restored after the cast";
    }
}

TEST_F(GroundSensorTest, TheOriginTravelsWithTheCharacterAndTheLengthLimitsTheCast) {
    // The origin was given as (0, 1, 0) while the character stood there. After this move it has to
    // lie at (3, 1.5, 0), which puts the floor 1.5 below it.
    character->GetTransform().SetPosition({3, 1.5f, 0});
    sensor->Cast();
    ASSERT_TRUE(sensor->HasDetectedHit());
    EXPECT_NEAR(sensor->GetDistance(), 1.5f, 1e-3f);
    EXPECT_NEAR(sensor->GetPosition().x, 3.f, 1e-3f);

    // The floor is 1.5 away, so a cast of 1.4 ends 0.1 above it.
    sensor->SetCastLength(1.4f);
    sensor->Cast();
    EXPECT_FALSE(sensor->HasDetectedHit());
    EXPECT_EQ(sensor->GetCollider(), nullptr) << "a miss clears the last hit";
}

TEST_F(GroundSensorTest, TriggersAndMaskedLayersAreNotGround) {
    // The pad fills y = 0 to 0.5; if it counted as ground the distance would be 0.5.
    SceneObject& pad = Object("Pad", {0, 0.25f, 0});
    Box(pad, {2, 0.5f, 2}).SetIsTrigger(true);
    sensor->Cast();
    ASSERT_TRUE(sensor->HasDetectedHit());
    EXPECT_NEAR(sensor->GetDistance(), 1.f, 1e-3f) << "the trigger pad is passed through";

    // The floor is on layer 0, so this mask leaves nothing below the character to hit.
    sensor->SetLayerMask(LayerMask::Everything().Without(0));
    sensor->Cast();
    EXPECT_FALSE(sensor->HasDetectedHit());
}

// A sphere resting its side on the edge of a block reports the block's top face, not the tilted
// contact normal at the edge; where nothing lies straight under the contact the last good normal stays.
TEST_F(GroundSensorTest, TheSphereReportsTheSurfaceUnderItsContactPoint) {
    SceneObject& block = Object("Block", {0.7f, 0.25f, 0});
    Box(block, {1, 0.5f, 4}); // top at y = 0.5, left edge at x = 0.2, inside the sphere's reach
    sensor->SetCastType(GroundSensor::CastType::Spherecast);

    // The sphere of radius 0.4 comes down at x = 0 and meets the edge at x = 0.2 with its centre
    // sqrt(0.16 - 0.04) = 0.35 above it. The raw normal therefore has y = 0.35 / 0.4 = 0.87.
    sensor->CalculateRealSurfaceNormal = false;
    sensor->Cast();
    ASSERT_TRUE(sensor->HasDetectedHit());
    EXPECT_EQ(sensor->GetCollider(), block.GetComponent<Collider>());
    EXPECT_LT(sensor->GetNormal().y, 0.95f) << "the raw edge contact is tilted";
    const float raw = sensor->GetDistance();

    sensor->CalculateRealSurfaceNormal = true;
    sensor->Cast();
    ASSERT_TRUE(sensor->HasDetectedHit());
    EXPECT_NEAR(sensor->GetNormal().y, 1.f, 1e-3f);
    EXPECT_NEAR(sensor->GetDistance(), raw, 1e-5f);
    EXPECT_NEAR(sensor->GetPosition().y, 0.5f, 1e-2f) << "the contact lies on the block's edge";
    // The sphere's centre travels only about 0.15 before it touches; the reported value runs from
    // the origin at y = 1 to the contact at y = 0.5.
    EXPECT_NEAR(sensor->GetDistance(), 0.5f, 1e-2f) << "real distance: along the cast to the contact point";
}

TEST_F(GroundSensorTest, TheArrayAveragesTheHitsOfItsRays) {
    // The centre ray and four around it at radius 0.4; only the one at world +x lands on the block.
    SceneObject& block = Object("Block", {1.1f, 0.25f, 0});
    Box(block, {2, 0.5f, 4}); // top at y = 0.5, left edge at x = 0.1
    sensor->SetCastType(GroundSensor::CastType::RaycastArray);
    sensor->ArrayRows = 1;
    sensor->ArrayRayCount = 4;
    // The two fields above are written directly, so the layout is rebuilt by an explicit call
    // before its size is read.
    sensor->RecalibrateRaycastArrayPositions();
    ASSERT_EQ(sensor->RaycastArrayPositions().size(), 5u);
    sensor->Cast();
    ASSERT_TRUE(sensor->HasDetectedHit());
    // Four rays measure 1 and one measures 0.5, so the mean is 4.5 / 5 = 0.9, and the mean hit
    // height is 0.1.
    EXPECT_NEAR(sensor->GetDistance(), (4 * 1.f + 0.5f) / 5.f, 1e-3f);
    EXPECT_NEAR(sensor->GetPosition().y, 0.5f / 5.f, 1e-3f);
    EXPECT_NEAR(sensor->GetNormal().y, 1.f, 1e-3f) << "both surfaces face up";

    // At radius 0.2 the ray at +x would still land on the block, which begins at x = 0.1. With its
    // collider off all five rays reach the floor.
    block.GetComponent<Collider>()->SetEnabled(false);
    sensor->SetSphereCastRadius(0.2f);
    sensor->Cast();
    EXPECT_NEAR(sensor->GetDistance(), 1.f, 1e-3f) << "a new radius lays the rays out again";
}

TEST(GroundSensorLayout, TheArraySpreadsRingsWithinTheRadiusAndOffsetsAlternateRows) {
    const auto plain = GroundSensor::ArrayPositions(3, 6, false, 2.f);
    ASSERT_EQ(plain.size(), 1u + 3u * 6u) << "the centre ray and three rings of six";
    EXPECT_EQ(plain[0], glm::vec3(0.f));
    for (const glm::vec3& p : plain) {
        EXPECT_LE(glm::length(p), 2.f + 1e-5f);
        EXPECT_EQ(p.y, 0.f);
    }
    EXPECT_NEAR(glm::length(plain.back()), 2.f, 1e-5f) << "the outer ring sits on the edge";

    // Index 0 is the centre ray, so with six rays a ring the rings begin at 1, 7 and 13.
    const auto offset = GroundSensor::ArrayPositions(3, 6, true, 2.f);
    EXPECT_EQ(offset[1], plain[1]) << "the first ring keeps its place";
    EXPECT_GT(glm::length(offset[7] - plain[7]), 0.1f) << "the second ring is turned";
    EXPECT_EQ(offset[13], plain[13]) << "the third is not";
}

} // namespace
} // namespace physicstest
