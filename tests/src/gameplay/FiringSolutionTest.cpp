/*
 * Checks how a shooter is aimed at a target and what path is drawn, for a shot given by its force,
 * its flight time or its angle. Depending on the test, the solution is updated by stepping the
 * world, by an explicit UpdateFiringSolution, or bypassed with Shoot, which sets a body's velocity
 * and draws nothing. The results are read from the shooter's forward direction, the line
 * renderer's points and the body's velocity. Expected angles come from the ballistic formulas with
 * the gravity set in the constructor. Other tests cover targets out of reach, invalid numbers and
 * the debug view.
 */
#include "src/gameplay/FiringSolution.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/devtools/DebugViews.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/LineRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;
using volley::FiringSolution;
using volley::ShootingType;

class FiringSolutionTest : public ::testing::Test {
protected:
    FiringSolutionTest() {
        world = std::make_unique<TestWorld>();
        // Set explicitly because the expected angles and speeds below are worked out with 9.81.
        PhysicsWorld::Of(*world).SetGravity({0.f, -9.81f, 0.f});
        shooter = &world->CreateObject("Shooter");
        // Away from the origin, so a solution that used the target's position instead of its
        // offset from the shooter would fail.
        shooter->GetTransform().SetPosition({2, 1, -3});
        line = &shooter->AddComponent<LineRenderer>();
        solution = &shooter->AddComponent<FiringSolution>();
        target = &world->CreateObject("Target");
        solution->Target = Ref<Transform>(&target->GetTransform());
    }

    // Puts the target `distance` away along +x from the shooter, `rise` higher.
    void PlaceTarget(float distance, float rise = 0.f) {
        target->GetTransform().SetPosition(shooter->GetTransform().Position() + glm::vec3(distance, rise, 0));
    }
    // Degrees above the horizontal, whatever the compass direction, because y is measured against
    // the combined length of x and z.
    float Elevation() const {
        const glm::vec3 f = shooter->GetTransform().Forward();
        return glm::degrees(std::atan2(f.y, std::hypot(f.x, f.z)));
    }
    // The horizontal part of the aim, as a unit vector. It has no meaning for a shooter pointing
    // straight up, where nothing is left to normalize.
    glm::vec3 Heading() const {
        glm::vec3 f = shooter->GetTransform().Forward();
        f.y = 0.f;
        return glm::normalize(f);
    }
    // How close the drawn polyline comes to the target.
    float PathMiss() const {
        const glm::vec3 p = target->GetTransform().Position();
        // Stays infinite when fewer than two points are drawn, so a missing path fails the
        // distance checks instead of passing them.
        float best = std::numeric_limits<float>::infinity();
        for (size_t i = 1; i < line->Positions.size(); ++i) {
            const glm::vec3 a = line->Positions[i - 1];
            const glm::vec3 ab = line->Positions[i] - a;
            // Projects the target onto the segment; the clamp keeps the nearest point between its
            // two ends. Measuring to segments rather than points matters because the target
            // usually lies between two samples.
            const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
            best = std::min(best, glm::distance(a + ab * t, p));
        }
        return best;
    }

    std::unique_ptr<TestWorld> world;
    SceneObject* shooter;
    SceneObject* target;
    LineRenderer* line;
    FiringSolution* solution;
};

TEST_F(FiringSolutionTest, ForceAimsAtTheFlatSolutionAndItsPathCrossesTheTarget) {
    solution->ShootingType = ShootingType::Force;
    solution->Force = 20.f;
    PlaceTarget(30.f);
    world->Step(1);
    // sin(2a) = 9.81 * 30 / 20^2 = 0.736 gives 2a = 47.4 and a = 23.7 degrees. The steep solution,
    // 66.3 degrees, reaches the target too but must not be chosen.
    EXPECT_NEAR(Elevation(), 23.7f, 0.05f);
    EXPECT_NEAR(glm::distance(Heading(), glm::vec3(1, 0, 0)), 0.f, 1e-4f);
    ASSERT_EQ(line->positionCount(), FiringSolution::kPathPointCount);
    EXPECT_EQ(line->Positions.front(), shooter->GetTransform().Position());
    EXPECT_LT(PathMiss(), 0.01f);
}

TEST_F(FiringSolutionTest, ForceOutOfReachPointsAndDrawsAtSixtyDegrees) {
    solution->ShootingType = ShootingType::Force;
    solution->Force = 10.f;
    PlaceTarget(30.f);
    world->Step(1);
    // At speed 10 the longest level shot is 100 / 9.81, about 10.2 m, so 30 m has no solution and
    // the fixed fallback angle is used.
    EXPECT_NEAR(Elevation(), 60.f, 1e-3f);
    ASSERT_EQ(line->positionCount(), FiringSolution::kPathPointCount);
    // The second point of the path leaves at 60 degrees with the given speed.
    const glm::vec3 step = line->Positions[1] - line->Positions[0];
    const float t = FiringSolution::kPathTimeStep;
    // The cosine of 60 degrees is 0.5, which gives the horizontal speed of 5.
    EXPECT_NEAR(step.x, 10.f * 0.5f * t, 1e-4f);
    EXPECT_NEAR(step.y, 10.f * std::sin(glm::radians(60.f)) * t - 9.81f * t * t / 2.f, 1e-4f);
}

TEST_F(FiringSolutionTest, TimeAimsAndDrawsAPathThatEndsAtTheTarget) {
    solution->ShootingType = ShootingType::Time;
    solution->Time = 2.f;
    PlaceTarget(20.f);
    world->Step(1);
    // Covering 20 m in 2 s needs 10 across, and landing at the same height needs 9.81 * 2 / 2 =
    // 9.81 upwards; atan(9.81 / 10) is 44.45 degrees.
    EXPECT_NEAR(Elevation(), 44.45f, 0.01f);

    // The last of the 100 points is drawn at 99 steps: a flight of exactly that long ends on it.
    solution->Time = 99 * FiringSolution::kPathTimeStep;
    // Differs from the shooter on all three axes, so the endpoint check covers heading and height
    // as well as distance.
    target->GetTransform().SetPosition({-8, 4, 11});
    world->Step(1);
    ASSERT_EQ(line->positionCount(), FiringSolution::kPathPointCount);
    EXPECT_NEAR(glm::distance(line->Positions.back(), target->GetTransform().Position()), 0.f, 1e-3f);
}

// A flight time that stops being positive is no shot: the arc drawn for the last one goes.
TEST_F(FiringSolutionTest, TimeThatIsNoLongerPositiveClearsTheLastArc) {
    // NaN is listed separately because it compares false with everything, so zero and -1 passing
    // says nothing about it.
    for (const float time : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(time);
        solution->ShootingType = ShootingType::Time;
        // A valid shot comes first in every round, so there is an arc to clear and the zero count
        // cannot be left over from the round before.
        solution->Time = 2.f;
        PlaceTarget(20.f);
        world->Step(1);
        ASSERT_EQ(line->positionCount(), FiringSolution::kPathPointCount);
        solution->Time = time;
        world->Step(1);
        EXPECT_EQ(line->positionCount(), 0);
    }
}

TEST_F(FiringSolutionTest, AngleAlwaysPointsAtTheAngleAndDrawsOnlyAReachablePath) {
    solution->ShootingType = ShootingType::Angle;
    solution->Angle = 50.f;
    PlaceTarget(15.f, 2.f);
    world->Step(1);
    EXPECT_NEAR(Elevation(), 50.f, 1e-3f);
    ASSERT_EQ(line->positionCount(), FiringSolution::kPathPointCount);
    EXPECT_LT(PathMiss(), 0.01f);

    // The target rises above the line of sight at that angle: no speed reaches it.
    PlaceTarget(5.f, 10.f);
    // At 50 degrees the line of sight is only 5 * tan(50), about 6 m, high at this distance, and
    // gravity bends the shot below it, so a rise of 10 m is unreachable. The first target needed
    // just 2 m where the line stands at 17.9.
    world->Step(1);
    EXPECT_NEAR(Elevation(), 50.f, 1e-3f);
    EXPECT_EQ(line->positionCount(), 0) << "no path drawn with a speed that does not exist";
}

TEST_F(FiringSolutionTest, WithoutATargetNothingChanges) {
    solution->ShootingType = ShootingType::Force;
    solution->Force = 20.f;
    PlaceTarget(30.f);
    world->Step(1);
    const glm::quat aimed = shooter->GetTransform().Rotation();
    // A copy, not a reference, since it is compared with the renderer's points after further
    // steps.
    const auto drawn = line->Positions;

    world->Destroy(target);
    // The steps run the update with a target reference that has become empty; the old aim and path
    // must survive it.
    world->Step(2);
    EXPECT_FALSE(solution->Target);
    EXPECT_EQ(shooter->GetTransform().Rotation(), aimed);
    EXPECT_EQ(line->Positions, drawn);
}

TEST_F(FiringSolutionTest, WithoutAlwaysUpdateOnlyExplicitCallsAim) {
    solution->AlwaysUpdateSolution = false;
    solution->ShootingType = ShootingType::Force;
    solution->Force = 20.f;
    PlaceTarget(30.f);
    world->Step(3);
    EXPECT_NEAR(Elevation(), 0.f, 1e-4f);
    EXPECT_EQ(line->positionCount(), 0);

    solution->UpdateFiringSolution();
    EXPECT_NEAR(Elevation(), 23.7f, 0.05f);
    PlaceTarget(-30.f);
    // The target is now on the opposite side, so any update during these steps would turn the
    // heading from +x to -x.
    world->Step(3);
    EXPECT_NEAR(Heading().x, 1.f, 1e-4f) << "still aimed where the explicit call left it";
}

TEST_F(FiringSolutionTest, AnObjectWithoutALineRendererGetsOne) {
    SceneObject& bare = world->CreateObject("Bare");
    auto& own = bare.AddComponent<FiringSolution>();
    own.Target = Ref<Transform>(&target->GetTransform());
    own.ShootingType = ShootingType::Time;
    own.Time = 1.f;
    PlaceTarget(10.f);
    world->Step(1);
    // Fetched after the step rather than before, because the object was created without a
    // renderer.
    auto* renderer = bare.GetComponent<LineRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->positionCount(), FiringSolution::kPathPointCount);
}

TEST_F(FiringSolutionTest, AStraightAboveTargetIsShotStraightUpWithoutNaN) {
    solution->ShootingType = ShootingType::Force;
    solution->Force = 20.f;
    // No horizontal offset means there is no direction to normalize and a zero distance to divide
    // by. The shot itself is possible: speed 20 rises to 400 / 19.62, about 20.4 m, twice the
    // height needed.
    PlaceTarget(0.f, 10.f);
    world->Step(1);
    const glm::vec3 f = shooter->GetTransform().Forward();
    EXPECT_NEAR(f.y, 1.f, 1e-4f);
    for (const auto& p : line->Positions)
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_LT(PathMiss(), 0.05f);
}

TEST_F(FiringSolutionTest, ShootGivesTheBodyTheLaunchVelocityWithoutDrawing) {
    SceneObject& arrow = world->CreateObject("Arrow");
    auto& body = arrow.AddComponent<RigidBody>();
    // Nothing may draw in the background here: with automatic updates off and no step run, an
    // empty line at the end shows that Shoot itself drew none.
    solution->AlwaysUpdateSolution = false;
    PlaceTarget(20.f);
    struct Case {
        ShootingType type;
        float elevation;
        float speed;
    };
    solution->Force = 20.f;
    solution->Time = 2.f;
    solution->Angle = 45.f;
    // For force, sin(2a) = 9.81 * 20 / 400 gives 14.69 degrees. For time, 10 across and 9.81 up
    // make a speed of about 14.01. For 45 degrees the level range is v^2 / g, so v is the root of
    // 9.81 * 20, again about 14.01.
    for (const Case c :
         {Case{ShootingType::Force, 14.69f, 20.f}, Case{ShootingType::Time, 44.45f, std::hypot(10.f, 9.81f)},
          Case{ShootingType::Angle, 45.f, std::sqrt(9.81f * 20.f)}}) {
        solution->ShootingType = c.type;
        solution->Shoot(body);
        const glm::vec3 v = body.Velocity();
        EXPECT_NEAR(glm::length(v), c.speed, 1e-2f) << static_cast<int>(c.type);
        EXPECT_NEAR(glm::degrees(std::atan2(v.y, std::hypot(v.x, v.z))), c.elevation, 0.05f)
            << static_cast<int>(c.type);
        EXPECT_GT(v.x, 0.f);
    }
    EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(FiringSolutionTest, ANegativeOrNotFiniteForceOrTargetIsNoShot) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float force;
        glm::vec3 target;
    };
    const glm::vec3 ahead = shooter->GetTransform().Position() + glm::vec3(30, 0, 0);
    for (const Case c : {Case{"negative force", -20.f, ahead}, Case{"NaN force", nan, ahead},
                         Case{"infinite force", std::numeric_limits<float>::infinity(), ahead},
                         Case{"NaN target", 20.f, {nan, 0, 0}}}) {
        SCOPED_TRACE(c.name);
        solution->ShootingType = ShootingType::Force;
        solution->Force = c.force;
        target->GetTransform().SetPosition(c.target);
        // A new body each round starts at rest, so a velocity of zero afterwards means that Shoot
        // gave it none.
        SceneObject& arrow = world->CreateObject("Arrow");
        auto& body = arrow.AddComponent<RigidBody>();
        solution->Shoot(body);
        EXPECT_EQ(body.Velocity(), glm::vec3(0.f));
        solution->UpdateFiringSolution();
        const glm::vec3 f = shooter->GetTransform().Forward();
        // Invalid input must not reach the rotation either, where a NaN would spread into every
        // direction derived from it.
        EXPECT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z));
        world->Destroy(&arrow);
        world->Step(1);
    }
}

TEST_F(FiringSolutionTest, ABodyShotAlongTheSolutionFliesOntoTheTarget) {
    struct Case {
        ShootingType type;
        float rise;
    };
    // The steps integrate gravity semi-implicitly, so the body arrives a little low: g dt t / 2 after
    // t seconds, about 0.2 m after 2 s of 50 steps a second.
    for (const Case c :
         {Case{ShootingType::Time, 0.f}, Case{ShootingType::Time, 3.f}, Case{ShootingType::Force, -1.f}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PlaceTarget(20.f, c.rise);
        solution->ShootingType = c.type;
        // Both values are set in every round, but only the one matching the shooting type decides
        // the shot.
        solution->Time = 2.f;
        solution->Force = 20.f;
        SceneObject& arrow = world->CreateObject("Arrow");
        arrow.GetTransform().SetPosition(shooter->GetTransform().Position());
        arrow.AddComponent<SphereCollider>().SetRadius(0.05f);
        auto& body = arrow.AddComponent<RigidBody>();
        solution->Shoot(body);
        const glm::vec3 goal = target->GetTransform().Position();
        float closest = std::numeric_limits<float>::infinity();
        // Stops early once the body is close enough and otherwise gives up after 240 frames, four
        // seconds, which is twice the 2 s flight of the timed shots.
        for (int frame = 0; frame < 240 && closest > 0.05f; ++frame) {
            world->Step(1);
            closest = std::min(closest, glm::distance(arrow.GetTransform().Position(), goal));
        }
        // Wider than the 0.2 m droop because the distance is only sampled once per frame: at 10
        // m/s across, the body moves roughly another 0.2 m between samples and may pass the target
        // in between.
        EXPECT_LT(closest, 0.35f);
        world->Destroy(&arrow);
        world->Step(1);
    }
}

// The debug view draws the path the solution predicts, the launch point and the target, and counts
// the solutions without a shot.
TEST_F(FiringSolutionTest, TheFiringPathViewDrawsThePredictedFlightAndSaysWhenThereIsNone) {
    DebugViews& views = world->Service<DebugViews>();
    ASSERT_TRUE(views.SetEnabled("Firing path", true));
    solution->ShootingType = ShootingType::Time;
    solution->Time = 1.f;
    PlaceTarget(10.f);
    world->Step(1);
    // Holding a reference lets the checks after the second step read what the same view has drawn
    // by then.
    const DebugView& view = *views.Find("Firing path");
    // An empty path has no front, so this has to stop the test before the next line.
    ASSERT_FALSE(solution->PredictedPath().empty());
    EXPECT_EQ(solution->PredictedPath().front(), shooter->GetTransform().Position());
    // The path's segments, then a cross at each end of the aim (three lines each) and the aim line.
    EXPECT_EQ(view.canvas.LineCount(), solution->PredictedPath().size() - 1 + 3 + 3 + 1);
    EXPECT_EQ(view.canvas.Notes(),
              (std::vector<std::string>{"Shooter: " + std::to_string(solution->PredictedPath().size()) +
                                        " points"}));

    solution->Time = 0.f; // no shot at all
    world->Step(1);
    EXPECT_EQ(view.canvas.Notes(), (std::vector<std::string>{"1 solution has no shot now"}));
    // Lines from the earlier shot must be gone too; a view that only added to its canvas would
    // still show the old path beside the note.
    EXPECT_EQ(view.canvas.LineCount(), 0u);
}

} // namespace
