/*
 * Tests how a CameraView works out its pose from its Follow and LookAt targets, its offsets and
 * its damping. The tests move a target, step the world so that the view updates, and then read
 * Pose(). The fixture covers undamped views in one shared world per test. The damping test instead
 * runs whole simulations at different frame rates, one world after another, and compares the gaps
 * that remain.
 */
#include "RigTestSupport.h"
#include "engine/core/Time.h"

#include <cmath>
#include <vector>

namespace engine {
namespace {

using camerarigtest::AngleBetween;
using camerarigtest::ExpectNear;

class CameraViewTest : public ::testing::Test {
protected:
    Transform& AddTarget(const std::string& name, glm::vec3 position) {
        Transform& t = world_.CreateObject(name).GetTransform();
        t.SetPosition(position);
        return t;
    }
    CameraView& AddView(glm::vec3 position = {0, 0, 0}) {
        SceneObject& o = world_.CreateObject("View");
        o.GetTransform().SetPosition(position);
        return o.AddComponent<CameraView>();
    }

    TestWorld world_;
};

// With the offset (0, 2, -5), the 90° turn carries -5 along z over to -5 along x, so target space
// gives (2, 1, 2) + (-5, 2, 0) = (-3, 3, 2). World space adds the offset as it stands: (2, 3, -3).
// Were the scale of 3 applied, the distances would be three times as long.
TEST_F(CameraViewTest, FollowAddsTheOffsetInTheTargetsAxesOrTheWorlds) {
    struct Case {
        const char* name;
        CameraOffsetSpace space;
        glm::vec3 expected;
    };
    // The target is turned 90° about +y (its +z is world +x) and scaled 3, which must not matter.
    const std::vector<Case> cases{
        {"target space turns with the target", CameraOffsetSpace::Target, {-3, 3, 2}},
        {"world space keeps the world's axes", CameraOffsetSpace::World, {2, 3, -3}}};
    Transform& target = AddTarget("Target", {2, 1, 2});
    target.SetEulerAngles({0, 90, 0});
    target.SetLocalScale(glm::vec3(3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The view starts far from both expected places, so one that failed to follow could not
        // pass by chance.
        CameraView& view = AddView({50, 50, 50});
        view.GetTransform().SetEulerAngles({10, 20, 0});
        view.Follow = &target;
        view.FollowOffset = {0, 2, -5};
        view.OffsetSpace = c.space;
        world_.Step(1);
        ExpectNear(view.Pose().position, c.expected, 1e-4f);
        EXPECT_LT(AngleBetween(view.Pose().rotation, view.GetTransform().Rotation()), 1e-3f)
            << "without LookAt the view keeps its own rotation";
        world_.Destroy(&view.Owner());
        world_.Step(1);
    }
}

TEST_F(CameraViewTest, LookAtPointsPlusZAtTheTargetWithoutRoll) {
    // These are directions from the view, not world positions, as the loop adds `from` to them.
    // They include one straight behind the view and one almost straight up, where keeping the
    // horizon level is hardest.
    const std::vector<glm::vec3> targets{{0, 0, 10}, {3, -4, 5}, {-7, 2, -1}, {0, 0, -6}, {0.5f, 9, 0.1f}};
    const glm::vec3 from{1, 2, 3};
    Transform& target = AddTarget("Target", {0, 0, 0});
    CameraView& view = AddView(from);
    view.LookAt = &target;
    for (const glm::vec3& where : targets) {
        SCOPED_TRACE(testing::Message() << where.x << "," << where.y << "," << where.z);
        target.SetPosition(from + where);
        world_.Step(1);
        const glm::quat r = view.Pose().rotation;
        ExpectNear(r * glm::vec3(0, 0, 1), glm::normalize(where), 1e-4f, "+z at the target");
        EXPECT_NEAR((r * glm::vec3(1, 0, 0)).y, 0.f, 1e-4f) << "right stays level";
        // A level right axis alone would also fit a view hanging upside down, so the up axis is
        // checked as well.
        EXPECT_GE((r * glm::vec3(0, 1, 0)).y, 0.f) << "up stays up";
    }
}

TEST_F(CameraViewTest, FollowAndLookAtTogetherAimFromTheFollowedPlace) {
    Transform& rider = AddTarget("Rider", {0, 0, 0});
    Transform& aim = AddTarget("Aim", {0, 0, 20});
    CameraView& view = AddView();
    view.Follow = &rider;
    view.FollowOffset = {0, 5, -5};
    view.OffsetSpace = CameraOffsetSpace::World;
    view.LookAt = &aim;
    view.LookAtOffset = {0, 1, 0};
    world_.Step(1);
    ExpectNear(view.Pose().position, {0, 5, -5}, 1e-5f);
    // The look-at point is (0, 0, 20) + (0, 1, 0) = (0, 1, 20). Seen from the followed place (0,
    // 5, -5) that is the direction (0, -4, 25). Aiming from the view's old place at the origin
    // would give another angle.
    ExpectNear(view.Pose().rotation * glm::vec3(0, 0, 1), glm::normalize(glm::vec3(0, -4, 25)), 1e-5f);
}

TEST_F(CameraViewTest, WithNeitherTargetAViewHoldsItsOwnPoseAndAGoneTargetLeavesTheLastOne) {
    CameraView& still = AddView({4, 5, 6});
    still.GetTransform().SetEulerAngles({0, 45, 0});
    still.FieldOfView = 35.f;
    Transform& target = AddTarget("Target", {1, 0, 0});
    CameraView& follower = AddView();
    follower.Follow = &target;
    follower.LookAt = &target;
    follower.FollowOffset = {0, 0, -3};
    world_.Step(1);
    // A tolerance of 0 demands the exact position, since nothing should be computed for a view
    // without targets.
    ExpectNear(still.Pose().position, {4, 5, 6}, 0.f);
    EXPECT_LT(AngleBetween(still.Pose().rotation, Transform::FromEuler({0, 45, 0})), 1e-3f);
    EXPECT_EQ(still.Pose().fieldOfView, 35.f);

    // Taken by value before the target goes, so that later steps cannot change what is compared.
    const CameraPose before = follower.Pose();
    world_.Destroy(&target.Owner());
    world_.Step(1);
    // The references must read as null after the target is destroyed. The two further steps then
    // run the view without any target, which is where a jump back to another pose would show.
    ASSERT_EQ(follower.Follow, nullptr);
    world_.Step(2);
    ExpectNear(follower.Pose().position, before.position, 1e-5f, "stays where it was, no jump");
    EXPECT_LT(AngleBetween(follower.Pose().rotation, before.rotation), 1e-3f);
}

TEST_F(CameraViewTest, StandingOnTheLookAtTargetKeepsTheAimItHad) {
    Transform& target = AddTarget("Target", {0, 0, 5});
    CameraView& view = AddView();
    view.LookAt = &target;
    world_.Step(1);
    const glm::quat aimed = view.Pose().rotation;
    // The target now sits exactly where the view is, so the direction between them has zero length
    // and cannot be normalized.
    target.SetPosition({0, 0, 0});
    world_.Step(1);
    EXPECT_LT(AngleBetween(view.Pose().rotation, aimed), 1e-4f);
    // AngleBetween would not notice a NaN: std::min(1, NaN) returns 1, which becomes an angle of
    // 0. Hence the check of its own.
    EXPECT_FALSE(std::isnan(view.Pose().rotation.w));
}

// The gap to a target at rest after `seconds`, and the steady lag behind one moving at 6 m/s, at a
// given frame rate. Each run has a World of its own, as only one may exist at a time.
struct DampingRun {
    // Metres between the view and its place of rest, (10, 0, -10).
    float gapAtRest;
    float lagWhileMoving;
    // Degrees between the damped rotation and the one in TargetPose(), read at the same moment as
    // gapAtRest.
    float aimGapDegrees;
};

DampingRun RunDamping(int framesPerSecond, float seconds) {
    TestWorld world;
    Time::SetTargetFrameRate(framesPerSecond);
    Transform& target = world.CreateObject("Target").GetTransform();
    Transform& aim = world.CreateObject("Aim").GetTransform();
    aim.SetPosition({0, 0, 100});
    CameraView& view = world.CreateObject("View").AddComponent<CameraView>();
    view.Follow = &target;
    view.FollowOffset = {0, 0, -10};
    view.PositionDamping = 0.5f;
    view.LookAt = &aim;
    view.AimDamping = 0.5f;
    world.Step(1); // snaps to the target on its first update

    // At rest: the target jumps 10 m and stays; the aim target jumps 90° sideways.
    target.SetPosition({10, 0, 0});
    // The view's new place is (10, 0, -10), so the aim point lies straight along +x from there.
    // Before the jump it lay along +z, which makes the turn 90°.
    aim.SetPosition({100, 0, -10});
    // Rounding turns the seconds into whole frames: 0.5 s is 30 steps at 60 frames per second and
    // 15 steps at 30.
    world.Step(int(std::lround(seconds * float(framesPerSecond))));
    DampingRun run{};
    run.gapAtRest = glm::distance(view.Pose().position, glm::vec3(10, 0, -10));
    run.aimGapDegrees = AngleBetween(view.Pose().rotation, view.TargetPose().rotation);

    // Moving: long enough for the lag to settle.
    const float speed = 6.f;
    // Three seconds are six times the damping of 0.5 s, so nothing noticeable is left of the
    // earlier gap. The target moves before the step, and the lag is therefore read after the view
    // has reacted to the latest move.
    for (int i = 0; i < 3 * framesPerSecond; ++i) {
        target.SetPosition(target.Position() + glm::vec3(speed / float(framesPerSecond), 0, 0));
        world.Step(1);
    }
    // FollowOffset has no x part, so the difference in x is the lag itself.
    run.lagWhileMoving = (target.Position().x) - view.Pose().position.x;
    return run;
}

TEST(CameraViewDampingTest, ConvergesAndClosesTheSameGapAt30And60FramesPerSecond) {
    const DampingRun fast = RunDamping(60, 0.5f);
    const DampingRun slow = RunDamping(30, 0.5f);
    // 99 % of a 10 m gap is closed after the 0.5 s of damping, however the time is cut into frames.
    EXPECT_NEAR(fast.gapAtRest, 0.1f, 1e-3f);
    EXPECT_NEAR(slow.gapAtRest, 0.1f, 1e-3f);
    EXPECT_NEAR(fast.aimGapDegrees, slow.aimGapDegrees, 0.02f);
    EXPECT_LT(fast.aimGapDegrees, 2.f);

    // Behind a moving target the lag is close to speed × damping / ln(100) at either rate.
    const float expectedLag = 6.f * 0.5f / std::log(100.f);
    // The formula gives 3 / 4.605 = 0.651 m for continuous motion. In frames, 100^(-dt / 0.5) of
    // the gap remains after each one, which settles at about 0.603 m for 60 frames per second and
    // 0.556 m for 30. The slower rate therefore needs the wider tolerance.
    EXPECT_NEAR(fast.lagWhileMoving, expectedLag, 0.1f * expectedLag);
    EXPECT_NEAR(slow.lagWhileMoving, expectedLag, 0.15f * expectedLag);

    const DampingRun settled = RunDamping(60, 3.f);
    EXPECT_LT(settled.gapAtRest, 1e-4f);
    EXPECT_LT(settled.aimGapDegrees, 1e-3f);
}

} // namespace
} // namespace engine
