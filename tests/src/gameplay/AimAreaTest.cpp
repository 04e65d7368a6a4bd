#include "src/gameplay/AimArea.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using volley::AimArea;

void ExpectNear(glm::vec3 actual, glm::vec3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// A level laid 100 m along the world, as the second level of a run is: the rectangle travels with it.
struct AreaFixture {
    engine::TestWorld world;
    AimArea& area = world.Add<AimArea>("Level");
    AreaFixture() {
        area.Min = {-7.f, 3.f};
        area.Max = {7.f, 50.f};
        area.GetTransform().SetPosition({0.f, 0.f, 100.f});
    }
};

TEST(AimAreaTest, ClampHoldsThePointOnTheLevelsGroundAndKeepsItsHeight) {
    AreaFixture f;
    struct Case {
        glm::vec3 point, expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        {{1.f, 0.02f, 120.f}, {1.f, 0.02f, 120.f}, "inside"},
        {{-30.f, 0.02f, 120.f}, {-7.f, 0.02f, 120.f}, "far left"},
        {{9.f, 0.5f, 120.f}, {7.f, 0.5f, 120.f}, "right, with its height"},
        {{0.f, 0.02f, 101.f}, {0.f, 0.02f, 103.f}, "onto the wall"},
        {{0.f, 0.02f, 180.f}, {0.f, 0.02f, 150.f}, "beyond the far end"},
        {{20.f, 0.02f, 20.f}, {7.f, 0.02f, 103.f}, "on the level before, off to the side"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(f.area.Clamp(c.point), c.expected);
    }
    // Corners written the wrong way round still mean the rectangle between them.
    std::swap(f.area.Min, f.area.Max);
    ExpectNear(f.area.Clamp({-30.f, 0.f, 180.f}), {-7.f, 0.f, 150.f});
}

TEST(AimAreaTest, TheStartPointLiesAheadOfTheNearestGroupOnItsWayHome) {
    AreaFixture f;
    f.area.StartLead = 6.f;
    f.area.GroupRadius = 2.5f;
    const glm::vec3 home{0.f, 1.f, 98.5f};
    struct Case {
        std::vector<glm::vec3> enemies;
        glm::vec3 expected;
        const char* what;
    };
    const std::vector<Case> cases = {
        // Straight up the road: 6 m nearer home.
        {{{0.f, 1.f, 128.5f}}, {0.f, 0.f, 122.5f}, "one enemy ahead"},
        // The far band does not pull the ring away from the near one.
        {{{-1.f, 1.f, 126.5f}, {1.f, 1.f, 126.5f}, {0.f, 1.f, 140.f}},
         {0.f, 0.f, 120.5f},
         "the nearest band only"},
        // An enemy closer than the lead is met where it stands, and the ring stays off the wall.
        {{{0.f, 1.f, 102.5f}}, {0.f, 0.f, 103.f}, "an enemy at the wall"},
        // Off to the side, the ring waits on the road's edge.
        {{{-20.f, 1.f, 128.5f}}, {-2.5f, 0.f, 123.51f}, "an enemy off the road"},
        {{{3.5f, 1.f, 128.5f}, {4.5f, 1.f, 129.f}}, {2.5f, 0.f, 122.8f}, "a band beside the road"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = f.area.StartPoint(c.enemies, home);
        ASSERT_TRUE(start.has_value());
        EXPECT_NEAR(start->x, c.expected.x, 0.05f);
        EXPECT_NEAR(start->z, c.expected.z, 0.05f);
    }
    EXPECT_FALSE(f.area.StartPoint({}, home).has_value());
}

} // namespace
