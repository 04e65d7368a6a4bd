/*
 * Drives the archer through touches, Shoot calls and world steps, and checks the life of a volley:
 * loaded around the spawn point, held through the preparation, loosed into the level, then
 * followed by a cooldown. The tests share a fixture that sets up the player scene before each one.
 * A shot needs a loaded volley first, and the tests step the world to let its waits run.
 * Directions are compared as separate pitch and yaw angles because the deviation is limited on
 * each.
 */
#include "src/gameplay/ArcherBehaviour.h"

#include "engine/core/Time.h"
#include "engine/physics/RigidBody.h"
#include "src/gameplay/ArrowBehaviour.h"
#include "src/gameplay/FiringSolution.h"
#include "tests/src/gameplay/PlayerFixture.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>

namespace {

using engine::RigidBody;
using engine::Transform;

// Degrees above the horizon and clockwise from +z, seen from above.
float Pitch(glm::vec3 d) {
    // The clamp keeps a y that rounding has pushed just past 1 inside the range of asin, which
    // would otherwise return NaN for a vertical direction.
    return glm::degrees(std::asin(glm::clamp(glm::normalize(d).y, -1.f, 1.f)));
}
float Yaw(glm::vec3 d) {
    // With x first and z second, {1, 0, 0} gives atan2(1, 0), which is 90 degrees.
    return glm::degrees(std::atan2(d.x, d.z));
}
float AngleBetween(float a, float b) {
    // remainder brings the difference into -180 to 180, so headings on both sides of the seam
    // compare as close: 179 and -179 differ by 358, which becomes -2 and then 2.
    return std::abs(std::remainder(a - b, 360.f));
}

class ArcherTest : public ::testing::Test, protected volleytest::PlayerFixture {
protected:
    void SetUp() override { SetUpPlayer(); }

    int ArrowsInScene() const { return static_cast<int>(world.FindAll<volley::ArrowBehaviour>().size()); }
    // Loosed arrows leave the archer for the level; they turn kinematic again where they land.
    bool Launched() const {
        const auto& arrows = archer->CurrentArrows();
        // The first arrow speaks for the whole volley, and an empty list counts as not launched.
        return !arrows.empty() && arrows.front()->Owner().Parent() == levelRoot;
    }
};

TEST_F(ArcherTest, ATouchLoadsTheVolleyJitteredAroundTheSpawnPointWhereTheArcherHoldsIt) {
    // Turned, so that world and local axes differ.
    player->GetTransform().SetEulerAngles({0, 30, 0});
    world.Step(1);
    Touch();
    const auto& arrows = archer->CurrentArrows();
    ASSERT_EQ(arrows.size(), 120u);
    EXPECT_TRUE(archer->IsLoaded());
    EXPECT_FALSE(archer->IsShooting());
    const glm::vec3 spawn = Spawn().Position();
    const glm::vec3 forward = Spawn().Forward();
    float widest = 0.f, steepest = 0.f;
    for (const auto& arrow : arrows) {
        const Transform& t = arrow->GetTransform();
        const glm::vec3 offset = t.Position() - spawn;
        EXPECT_LE(std::hypot(offset.x, offset.y), volley::ArcherBehaviour::SPAWN_JITTER + 1e-5f);
        EXPECT_NEAR(offset.z, 0.f, 1e-5f) << "no jitter along world z";
        EXPECT_LE(AngleBetween(Pitch(t.Forward()), Pitch(forward)), 4.f + 1e-3f);
        EXPECT_LE(AngleBetween(Yaw(t.Forward()), Yaw(forward)), 4.f + 1e-3f);
        EXPECT_EQ(t.Parent(), Spawn().Parent()) << "held by the spawn point's parent";
        EXPECT_TRUE(arrow->IsKinematic());
        widest = std::max(widest, std::hypot(offset.x, offset.y));
        steepest = std::max(steepest, AngleBetween(Pitch(t.Forward()), Pitch(forward)));
    }
    EXPECT_GT(widest, 0.05f) << "a volley, not one spot";
    // The upper bounds in the loop would also hold for a volley with no deviation, so this lower
    // bound shows that the spread exists and comes near its 4 degree limit.
    EXPECT_GT(steepest, 3.f);
    // Overlapping at the spawn point, the loaded arrows stop in nothing, each other included.
    StepSeconds(3.f);
    EXPECT_EQ(ArrowsInScene(), 120);

    // Loading again replaces the volley in the list and leaves the old arrows where they are.
    const RigidBody* first = arrows.front().Get();
    Touch();
    EXPECT_EQ(archer->CurrentArrows().size(), 120u);
    EXPECT_NE(archer->CurrentArrows().front().Get(), first);
    EXPECT_EQ(ArrowsInScene(), 240);
}

TEST_F(ArcherTest, ShootingWithoutAVolleyOrDuringAShotDoesNothing) {
    archer->Shoot();
    world.Step(1);
    EXPECT_FALSE(archer->IsShooting());
    EXPECT_TRUE(Aim().Owner().ActiveSelf());
    EXPECT_EQ(ArrowsInScene(), 0);

    Touch();
    archer->Shoot();
    EXPECT_TRUE(archer->IsShooting());
    EXPECT_FALSE(archer->IsLoaded());
    world.Step(6);
    // Loading during a shot loads nothing, though the archer counts as loaded; shooting then does not
    // start a second shot, so the first one ends on its own time.
    archer->LoadArrows();
    EXPECT_EQ(ArrowsInScene(), 120);
    archer->Shoot();
    EXPECT_TRUE(archer->IsLoaded());
    // The six steps already run count as 0.1 s. A shot restarted by the second Shoot would end 0.1
    // s later, beyond the 0.05 s margin, and would still be running at the next check.
    StepSeconds(archer->ShotPrepareTime + archer->ShotCooldown - 6.f / 60.f + 0.05f);
    EXPECT_FALSE(archer->IsShooting());
    EXPECT_TRUE(Aim().Owner().ActiveSelf());
}

// At half speed, every wait of the shot lasts twice as long in real time.
TEST_F(ArcherTest, TheAimMarkIsHiddenFromTheReleaseUntilPreparationAndCooldownHaveRunInGameTime) {
    engine::Time::SetTimeScale(0.5f);
    Touch();
    archer->Shoot();
    const float release = engine::Time::time();
    struct Check {
        float gameSeconds;
        bool launched;
        bool aimShown;
    };
    const float prepare = archer->ShotPrepareTime;
    const float total = prepare + archer->ShotCooldown;
    // Each change is checked 0.03 s before and after it. A step at half speed adds about 0.008 s
    // of game time, so the overshoot of the loop below cannot carry a check across the change. The
    // rows must stay in ascending order, since time only runs forward.
    const Check checks[] = {{0.f, false, false},
                            {prepare - 0.03f, false, false},
                            {prepare + 0.03f, true, false},
                            {total - 0.03f, true, false},
                            {total + 0.03f, true, true}};
    for (const Check& c : checks) {
        while (engine::Time::time() - release < c.gameSeconds)
            world.Step(1);
        SCOPED_TRACE(c.gameSeconds);
        EXPECT_EQ(Launched(), c.launched);
        EXPECT_EQ(Aim().Owner().ActiveSelf(), c.aimShown);
        EXPECT_EQ(archer->IsShooting(), !c.aimShown);
    }
    EXPECT_NEAR(engine::Time::timeScale(), 0.5f, 1e-6f) << "the archer leaves the time scale alone";
}

TEST_F(ArcherTest, EachArrowLeavesAlongTheFiringSolutionWithItsOwnDeviationAndTheSolutionIsLeftAsItWas) {
    Aim().SetPosition({-6, 0.02f, 18});
    world.Step(1);
    auto* solution = Rig("Archer/Launch").GetComponent<volley::FiringSolution>();
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(solution->Force, archer->ShootingForce);
    Touch();
    archer->Shoot();
    world.Step(1);
    // From here on only the volley turns the solution.
    solution->AlwaysUpdateSolution = false;
    solution->UpdateFiringSolution();
    const glm::quat before = solution->GetTransform().LocalRotation();
    const glm::vec3 forward = solution->GetTransform().Forward();
    // Stopping on the first frame that shows a launch keeps the velocities below close to their
    // launch values, and the cap of 60 frames turns a shot that never leaves into a failure
    // instead of a hang.
    for (int frame = 0; frame < 60 && !Launched(); ++frame)
        world.Step(1);
    ASSERT_TRUE(Launched());
    const glm::quat after = solution->GetTransform().LocalRotation();
    // A quaternion and its negative are the same rotation, so the absolute dot product is 1 when
    // nothing has turned.
    EXPECT_NEAR(std::abs(glm::dot(before, after)), 1.f, 1e-6f);

    float widest = 0.f;
    for (const auto& arrow : archer->CurrentArrows()) {
        const glm::vec3 v = arrow->Velocity();
        EXPECT_NEAR(glm::length(v), archer->ShootingForce / arrow->Mass(), 1e-3f);
        EXPECT_LE(AngleBetween(Pitch(v), Pitch(forward)), 4.f + 1e-3f);
        EXPECT_LE(AngleBetween(Yaw(v), Yaw(forward)), 4.f + 1e-3f);
        widest = std::max(widest, AngleBetween(Yaw(v), Yaw(forward)));
        EXPECT_FALSE(arrow->IsKinematic());
    }
    EXPECT_GT(widest, 3.f) << "each arrow deviates on its own";
    const glm::vec3 facing = Rig("Archer").GetTransform().Forward();
    EXPECT_NEAR(Yaw(facing), Yaw(Aim().Position() - Rig("Archer").GetTransform().Position()), 0.01f)
        << "the archer turned to the aim mark";
    EXPECT_NEAR(facing.y, 0.f, 1e-6f);
}

} // namespace
