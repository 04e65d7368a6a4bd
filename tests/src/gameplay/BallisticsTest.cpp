/*
 * Checks the projectile formulas against values worked out by hand and against each other: the
 * elevations found for a speed must need that same speed again, and the elevation found for a
 * flight time must agree with the speed it comes with. A question with no real answer has to come
 * back as an empty optional, which is why results are asserted before they are read in most tests.
 * The later tests compare sampled paths with the closed equations of motion.
 */
#include "src/gameplay/Ballistics.h"

#include "src/gameplay/KinematicEquations.h"

#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <gtest/gtest.h>
#include <limits>

namespace {

using volley::Ballistics;
using volley::KinematicEquations;

// Gravity is passed as a signed acceleration along y, so it is negative here, while the
// hand-worked formulas below use the positive 9.81.
constexpr float kG = -9.81f;

TEST(Ballistics, AngleSolutionsGiveTheSteepThenTheFlatElevation) {
    struct Case {
        const char* name;
        glm::vec3 target;
        float speed;
        float steep;
        float flat;
    };
    // On level ground sin(2a) = g * d / v^2 = 9.81 * 30 / 400 = 0.736, so 2a is 47.4 or 132.6
    // degrees. Straight above, both answers point up; straight below, the steep one goes up first
    // and the flat one directly down.
    for (const Case c : {
             Case{"level, 30 away at 20", {30, 0, 0}, 20.f, 66.3f, 23.7f},
             // The same distance along another heading gives the same elevations.
             Case{"level, diagonal", {30 / std::sqrt(2.f), 0, 30 / std::sqrt(2.f)}, 20.f, 66.3f, 23.7f},
             Case{"straight above, reachable", {0, 10, 0}, 20.f, 90.f, 90.f},
             Case{"straight below", {0, -10, 0}, 1.f, 90.f, -90.f},
         }) {
        const auto angles = Ballistics::SolveAngles({0, 0, 0}, c.target, c.speed, kG);
        ASSERT_TRUE(angles) << c.name;
        EXPECT_NEAR(angles->Steep, c.steep, 0.05f) << c.name;
        EXPECT_NEAR(angles->Flat, c.flat, 0.05f) << c.name;
    }
}

TEST(Ballistics, AngleSolutionsAreEmptyOutOfReach) {
    // The longest level range at speed 10 is v^2 / g, about 10.2, and the apex of a vertical shot
    // is half of that, 5.1. At speed 20 the apex is 20.4, still under the height of 30 in the last
    // case.
    EXPECT_FALSE(Ballistics::SolveAngles({0, 0, 0}, {30, 0, 0}, 10.f, kG));
    EXPECT_FALSE(Ballistics::SolveAngles({0, 0, 0}, {0, 30, 0}, 10.f, kG)) << "above the apex of a shot up";
    EXPECT_FALSE(Ballistics::SolveAngles({0, 0, 0}, {10, 30, 0}, 20.f, kG));
}

TEST(Ballistics, EachElevationOfASpeedNeedsThatSpeed) {
    const glm::vec3 launch{1, 2, 3};
    const glm::vec3 target{25, 6, -10};
    const auto angles = Ballistics::SolveAngles(launch, target, 25.f, kG);
    ASSERT_TRUE(angles);
    for (const float angle : {angles->Steep, angles->Flat}) {
        const auto speed = Ballistics::SpeedForAngle(launch, target, angle, kG);
        ASSERT_TRUE(speed) << angle;
        EXPECT_NEAR(*speed, 25.f, 1e-2f) << angle;
    }
}

TEST(Ballistics, SpeedForAngleHasNoValueWhenTheElevationCannotReach) {
    // At 45 degrees on level ground the speed squared is g * d = 294.3, so the speed is about
    // 17.16.
    EXPECT_NEAR(*Ballistics::SpeedForAngle({0, 0, 0}, {30, 0, 0}, 45.f, kG), std::sqrt(9.81f * 30.f), 1e-3f);
    // At or below the straight line to the target no speed arrives.
    EXPECT_FALSE(Ballistics::SpeedForAngle({0, 0, 0}, {10, 10, 0}, 45.f, kG));
    EXPECT_FALSE(Ballistics::SpeedForAngle({0, 0, 0}, {10, 10, 0}, 30.f, kG));
    // A shot aimed below the horizon never comes back up to the launch height.
    EXPECT_FALSE(Ballistics::SpeedForAngle({0, 0, 0}, {10, 0, 0}, -10.f, kG));
    EXPECT_FALSE(Ballistics::SpeedForAngle({0, 0, 0}, {0, 10, 0}, 90.f, kG)) << "no horizontal distance";
}

TEST(Ballistics, TimeGivesTheElevationAndTheSpeedForThatElevation) {
    // Covering 20 in 2 s takes 10 across, and returning to the launch height takes g * t / 2 =
    // 9.81 up. The elevation is therefore atan(0.981), and the speed is about 14.01.
    const auto level = Ballistics::AngleAndSpeedForTime({0, 0, 0}, {20, 0, 0}, 2.f, kG);
    ASSERT_TRUE(level);
    EXPECT_NEAR(level->Angle, 44.45f, 0.01f);
    EXPECT_NEAR(level->Angle, glm::degrees(std::atan(9.81f / 10.f)), 1e-3f);
    EXPECT_NEAR(level->Speed, *Ballistics::SpeedForAngle({0, 0, 0}, {20, 0, 0}, level->Angle, kG), 1e-3f);

    const auto raised = Ballistics::AngleAndSpeedForTime({0, 1, 0}, {-12, 5, 9}, 1.5f, kG);
    ASSERT_TRUE(raised);
    EXPECT_NEAR(raised->Speed, *Ballistics::SpeedForAngle({0, 1, 0}, {-12, 5, 9}, raised->Angle, kG), 1e-3f);

    const auto above = Ballistics::AngleAndSpeedForTime({0, 0, 0}, {0, 5, 0}, 1.f, kG);
    ASSERT_TRUE(above);
    EXPECT_FLOAT_EQ(above->Angle, 90.f);
    // Rising 5 in 1 s needs 5 plus the 4.905 that gravity takes away in that time.
    EXPECT_NEAR(above->Speed, 5.f + 9.81f / 2.f, 1e-4f);

    EXPECT_FALSE(Ballistics::AngleAndSpeedForTime({0, 0, 0}, {20, 0, 0}, 0.f, kG));
    EXPECT_FALSE(Ballistics::AngleAndSpeedForTime({0, 0, 0}, {20, 0, 0}, -1.f, kG));
}

TEST(Ballistics, QuestionsWithoutARealAnswerComeBackEmpty) {
    // Ordered comparisons with NaN are false, so a check such as "less than zero" does not catch
    // it; the NaN cases cover each of the three solvers.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const glm::vec3 o{0, 0, 0};
    const glm::vec3 level{30, 0, 0};
    const glm::vec3 above{0, 10, 0};
    // 1 across and 30 down: tan(100) equals tan(-80), about -5.67, which lies above the slope of
    // -30 to the target. The speed formula would thus yield about 2.6 for 100 degrees too,
    // although that shot leaves backwards.
    const glm::vec3 farBelow{1, -30, 0};
    const glm::vec3 lost{nan, 0, 0};
    struct Case {
        const char* name;
        std::function<bool()> answered;
    };
    const Case cases[] = {
        {"angles for a NaN speed", [&] { return Ballistics::SolveAngles(o, level, nan, kG).has_value(); }},
        {"angles for a NaN speed, target above", [&] { return Ballistics::SolveAngles(o, above, nan, kG).has_value(); }},
        {"angles for an infinite speed", [&] { return Ballistics::SolveAngles(o, level, inf, kG).has_value(); }},
        {"angles for a NaN target", [&] { return Ballistics::SolveAngles(o, lost, 20.f, kG).has_value(); }},
        {"angles for a NaN gravity", [&] { return Ballistics::SolveAngles(o, level, 20.f, nan).has_value(); }},
        {"angles for a negative speed", [&] { return Ballistics::SolveAngles(o, level, -20.f, kG).has_value(); }},
        {"speed for 100 degrees", [&] { return Ballistics::SpeedForAngle(o, farBelow, 100.f, kG).has_value(); }},
        {"speed for -100 degrees", [&] { return Ballistics::SpeedForAngle(o, level, -100.f, kG).has_value(); }},
        {"speed for 90 degrees", [&] { return Ballistics::SpeedForAngle(o, level, 90.f, kG).has_value(); }},
        {"speed for -90 degrees", [&] { return Ballistics::SpeedForAngle(o, farBelow, -90.f, kG).has_value(); }},
        {"speed for a NaN angle", [&] { return Ballistics::SpeedForAngle(o, level, nan, kG).has_value(); }},
        {"speed for a NaN target", [&] { return Ballistics::SpeedForAngle(o, lost, 45.f, kG).has_value(); }},
        {"speed without gravity", [&] { return Ballistics::SpeedForAngle(o, level, 10.f, 0.f).has_value(); }},
        {"angle and speed for an infinite time",
         [&] { return Ballistics::AngleAndSpeedForTime(o, level, inf, kG).has_value(); }},
        {"angle and speed for a NaN time",
         [&] { return Ballistics::AngleAndSpeedForTime(o, level, nan, kG).has_value(); }},
        {"angle and speed for a NaN target",
         [&] { return Ballistics::AngleAndSpeedForTime(o, lost, 2.f, kG).has_value(); }},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.answered()) << c.name;
    // The 100-degree case is one a tangent alone would answer: -80 degrees reaches that target.
    EXPECT_TRUE(Ballistics::SpeedForAngle(o, farBelow, -80.f, kG));
}

TEST(Ballistics, PathFollowsTheHeadingAndFallsUnderGravity) {
    // The direction's own elevation is ignored: only its heading counts.
    const auto points = Ballistics::PathPoints({1, 2, 3}, {0, 5, -2}, 10.f, 30.f, 4, 0.5f, kG);
    ASSERT_EQ(points.size(), 4u);
    for (size_t i = 0; i < points.size(); ++i) {
        const float t = 0.5f * static_cast<float>(i);
        // Speed 10 at 30 degrees gives 5 up and 8.66 along -z. At i = 2, t is 1 and the point is
        // about (1, 2.095, -5.66).
        const glm::vec3 expected{1.f, 2.f + 5.f * t + kG * t * t / 2.f,
                                 3.f - 10.f * std::cos(glm::radians(30.f)) * t};
        EXPECT_NEAR(glm::distance(points[i], expected), 0.f, 1e-4f) << i;
    }
    EXPECT_TRUE(Ballistics::PathPoints({0, 0, 0}, {1, 0, 0}, 10.f, 30.f, 0, 0.02f, kG).empty());
}

TEST(KinematicEquations, LaunchRisesToTheHeightAndLandsOnTheDestination) {
    const glm::vec3 origin{1, 0, 2};
    const glm::vec3 destination{11, 2, -4};
    const auto launch = KinematicEquations::CalculateLaunchData(origin, destination, 5.f, kG);
    // The rise to height 5 takes sqrt(2 * 5 / g), about 1.01 s, and the fall from 5 to the
    // destination at height 2 takes sqrt(2 * 3 / g), about 0.78 s. The horizontal velocity is
    // constant over the sum.
    const float up = std::sqrt(10.f / 9.81f);
    const float down = std::sqrt(6.f / 9.81f);
    EXPECT_NEAR(launch.TimeToTarget(), up + down, 1e-5f);
    EXPECT_NEAR(launch.InitialVelocity().y, std::sqrt(2.f * 9.81f * 5.f), 1e-4f);
    EXPECT_NEAR(launch.InitialVelocity().x, 10.f / (up + down), 1e-4f);
    EXPECT_NEAR(launch.InitialVelocity().z, -6.f / (up + down), 1e-4f);

    const auto path = KinematicEquations::DrawPath(launch, origin, kG, 20);
    // 20 is the number of intervals, so the path has one point more and includes both ends.
    ASSERT_EQ(path.size(), 21u);
    EXPECT_EQ(path.front(), origin);
    EXPECT_NEAR(glm::distance(path.back(), destination), 0.f, 1e-3f);
    float highest = path.front().y;
    for (const auto& p : path)
        highest = std::max(highest, p.y);
    // Samples are about 0.09 s apart, so one lies within 0.045 s of the apex and at most about
    // 0.01 below it, well inside the tolerance.
    EXPECT_NEAR(highest, 5.f, 0.05f) << "the apex, sampled";
}

TEST(KinematicEquations, LaunchDataText) {
    const KinematicEquations::LaunchData data({1.5f, -2.f, 0.25f}, 1.25f);
    EXPECT_EQ(data.ToString(), "Initial velocity: (1.50, -2.00, 0.25) Time: 1.25");
}

} // namespace
