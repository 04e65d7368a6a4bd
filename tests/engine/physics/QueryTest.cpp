/*
 * Tests the world's ray, sphere and overlap queries, casts against a single collider, and layer
 * masks. The fixture lays four colliders without bodies along the x axis, so expected distances
 * follow from their positions and sizes. No test steps the world: disabling a collider or changing
 * its layer has to affect the next query at once.
 */
#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"

#include <algorithm>

namespace physicstest {
namespace {

// Along +x: a box at x = 2, a trigger sphere at x = 5, a capsule at x = 8 and a hull at x = 11.
class QueryTest : public PhysicsTest {
protected:
    // Creation order matters to the overlap test, which expects the box ahead of the trigger. The
    // capsule's near side is at x = 7.75 and its top at y = 1.
    QueryTest() {
        box = &Box(Object("Box", {2, 0, 0}), {1, 1, 1});
        trigger = &Sphere(Object("Trigger", {5, 0, 0}), 0.5f);
        trigger->SetIsTrigger(true);
        capsule = &Object("Capsule", {8, 0, 0}).AddComponent<CapsuleCollider>();
        capsule->SetRadius(0.25f);
        capsule->SetHeight(2.f);
        hull = &Object("Hull", {11, 0, 0}).AddComponent<MeshCollider>();
        hull->SetPoints({{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, -0.5f, 0.5f}, {0, 0.5f, 0}});
    }

    Collider* box;
    Collider* trigger;
    CapsuleCollider* capsule;
    MeshCollider* hull;
};

TEST_F(QueryTest, RaycastReportsTheNearestHitWithPointNormalAndDistance) {
    RaycastHit hit;
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {2, 0, 0}, hit)) << "the direction need not be unit length";
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.distance, 1.5f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(1.5f, 0, 0)), 0.f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(-1, 0, 0)), 0.f, 1e-4f);
    // The box's near face is at x = 1.5, just out of reach of 1.4.
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, hit, 1.4f)) << "too short";
    // A zero direction cannot be normalised, so it has to count as a miss.
    EXPECT_FALSE(Physics().Raycast({0, 0, 0}, {0, 0, 0}, hit));
    // At y = 2 the ray passes over everything; the capsule is the tallest and ends at y = 1.
    EXPECT_FALSE(Physics().Raycast({0, 2, 0}, {1, 0, 0}, hit));

    box->SetEnabled(false);
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, hit));
    EXPECT_EQ(hit.collider, capsule) << "triggers are ignored unless asked for";
    EXPECT_NEAR(hit.distance, 7.75f, 1e-3f);
    // The trigger's near side is at 4.5, ahead of the capsule at 7.75, so it becomes the nearest
    // hit once triggers are included.
    ASSERT_TRUE(Physics().Raycast({0, 0, 0}, {1, 0, 0}, hit, PhysicsWorld::kInfinity,
                                  LayerMask::DefaultRaycastLayers(), QueryTriggers::Include));
    EXPECT_EQ(hit.collider, trigger);
}

TEST_F(QueryTest, RaycastAllReturnsEveryHitNearestFirst) {
    const std::vector<RaycastHit> solid = Physics().RaycastAll({-1, 0, 0}, {1, 0, 0});
    ASSERT_EQ(solid.size(), 3u);
    EXPECT_EQ(solid[0].collider, box);
    EXPECT_EQ(solid[1].collider, capsule);
    EXPECT_EQ(solid[2].collider, hull);
    // At y = z = 0 the slanted face lies 0.125 left of the hull's centre, at x = 10.875; from the
    // start at x = -1 that is 11.875.
    EXPECT_NEAR(solid[2].distance, 11.875f, 0.02f) << "the hull's slanted face, with a small margin";
    const auto all =
        Physics().RaycastAll({-1, 0, 0}, {1, 0, 0}, 20.f, LayerMask::Everything(), QueryTriggers::Include);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[1].collider, trigger);
    EXPECT_TRUE(
        std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.distance < b.distance; }));
}

TEST_F(QueryTest, SphereCastHitsWhatARayWouldMiss) {
    RaycastHit hit;
    // The ray passes 0.2 above the box's top at y = 0.5, while a sphere of radius 0.3 on the same
    // line reaches down to y = 0.4.
    EXPECT_FALSE(Physics().Raycast({0, 0.7f, 0}, {1, 0, 0}, hit, 3.f));
    ASSERT_TRUE(Physics().SphereCast({0, 0.7f, 0}, 0.3f, {1, 0, 0}, hit, 3.f));
    EXPECT_EQ(hit.collider, box);
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f) << "the box's top edge";
    // The sphere touches the edge at x = 1.5 with its centre sqrt(0.09 - 0.04) = 0.22 short of it,
    // at about 1.28.
    EXPECT_GT(hit.distance, 1.f);
    EXPECT_LT(hit.distance, 1.5f);
}

TEST_F(QueryTest, OverlapSphereFindsTouchedCollidersInIdOrder) {
    // The sphere spans x = 2.3 to 4.7. It reaches the box, which ends at 2.5, and the trigger,
    // which begins at 4.5, but not the capsule.
    auto found = Physics().OverlapSphere({3.5f, 0, 0}, 1.2f);
    EXPECT_EQ(found, (std::vector<Collider*>{box}));
    found = Physics().OverlapSphere({3.5f, 0, 0}, 1.2f, LayerMask::Everything(), QueryTriggers::Include);
    EXPECT_EQ(found, (std::vector<Collider*>{box, trigger}));
    box->Owner().SetLayer(4);
    found = Physics().OverlapSphere({3.5f, 0, 0}, 1.2f, LayerMask::Everything().Without(4),
                                    QueryTriggers::Include);
    EXPECT_EQ(found, (std::vector<Collider*>{trigger}));
    EXPECT_TRUE(Physics().OverlapSphere({3.5f, 5, 0}, 1.f).empty());
}

TEST_F(QueryTest, ACastAgainstOneColliderSeesOnlyIt) {
    RaycastHit hit;
    ASSERT_TRUE(capsule->Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f)) << "the box in front does not hide it";
    EXPECT_EQ(hit.collider, capsule);
    EXPECT_NEAR(hit.distance, 7.75f, 1e-3f);
    EXPECT_FALSE(capsule->Raycast({0, 2, 0}, {1, 0, 0}, hit, 100.f));
    // The world's default mask leaves this layer out, whereas a cast on the collider itself takes
    // no mask.
    capsule->Owner().SetLayer("Ignore Raycast");
    EXPECT_TRUE(capsule->Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.f)) << "whatever its layer";
    // Its height runs along y: 1 m either side of the centre.
    EXPECT_TRUE(capsule->Raycast({8, 5, 0}, {0, -1, 0}, hit, 100.f));
    EXPECT_NEAR(hit.point.y, 1.f, 1e-3f);
}

TEST(LayerMaskTest, NamesAndMasksComeFromTheSettings) {
    TestWorld world;
    EXPECT_EQ(LayerMask::NameToLayer("PlayerBody"), 8);
    // An unknown name gives -1 here, while GetMask throws for it, so a misspelt layer cannot turn
    // into an empty mask.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    const LayerMask mask = LayerMask::GetMask("PlayerBody", "Water");
    EXPECT_EQ(mask.value, (1u << 8) | (1u << 4));
    EXPECT_TRUE(mask.Contains(8));
    EXPECT_FALSE(mask.Contains(0));
    // Layer 40 is past the bits of a 32-bit mask; the answer has to be false and not the result of
    // an oversized shift.
    EXPECT_FALSE(mask.Contains(40));
    EXPECT_FALSE(LayerMask::DefaultRaycastLayers().Contains(LayerMask::NameToLayer("Ignore Raycast")));
    EXPECT_THROW(LayerMask::GetMask("Nope"), MissingKeyError);
}

} // namespace
} // namespace physicstest
