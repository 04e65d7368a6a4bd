/*
 * Checks which CameraView a brain shows and how the camera travels when that choice changes. Each
 * test adds views with priorities, switches their objects or components on and off, steps the
 * world, and compares the camera's transform with positions worked out by hand. The brain acts
 * during a step, so a switch shows no effect before the next one. The frame that notices a switch
 * still shows the starting pose, so after n frames a blend has advanced n - 1 frames of 1/60 s.
 * That is why the step counts here are often one more than a round number.
 */
#include "RigTestSupport.h"
#include "engine/tween/Ease.h"

#include <vector>

namespace engine {
namespace {

using camerarigtest::AngleBetween;
using camerarigtest::ExpectNear;
using camerarigtest::RigFixture;

class CameraBrainTest : public RigFixture {};

// One selection scenario: the views to create, the switches to flip before the first step, and the
// index of the view that should win.
struct SelectionCase {
    const char* name;
    std::vector<int> priorities; // view i sits at x = 10 i
    // Each entry flips view i: its object's active flag, or (as ~i) its component's enabled flag.
    std::vector<int> flips;
    int expected; // -1: no live view
};

TEST_F(CameraBrainTest, ShowsTheHighestPriorityAndOnATieTheMostRecentlyActivated) {
    const std::vector<SelectionCase> cases{
        {"highest priority wins whatever the order", {10, 30, 20}, {}, 1},
        {"a tie goes to the view enabled last", {10, 10, 5}, {}, 1},
        {"reactivating a tied view makes it the most recent", {10, 10}, {0, 0}, 0},
        {"re-enabling a tied view's component does the same", {10, 10}, {~0, ~0}, 0},
        {"activating the object of a higher view takes over", {20, 30}, {1, 1}, 1},
        {"a newer view of lower priority does not", {20, 10}, {1, 1}, 0},
        {"an inactive higher view is passed over", {10, 30}, {1}, 0},
        {"a disabled higher view is passed over", {10, 30}, {~1}, 0},
        {"no active view leaves no live view", {10}, {0}, -1},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<CameraView*> views;
        for (size_t i = 0; i < c.priorities.size(); ++i)
            views.push_back(&AddView("View" + std::to_string(i), c.priorities[i], {10.f * float(i), 0, 0}));
        // ~i is negative for any index, ~0 being -1, so view 0 can be named in both forms. Listing
        // a view twice turns it off and on again with no step between, which leaves its state as
        // it was but makes it the most recently activated.
        for (int flip : c.flips) {
            if (flip >= 0) {
                SceneObject& o = views[size_t(flip)]->Owner();
                o.SetActive(!o.ActiveSelf());
            } else {
                CameraView& v = *views[size_t(~flip)];
                v.SetEnabled(!v.Enabled());
            }
        }
        // A spot that no view uses, so an untouched camera can be told from one placed by a view.
        camera_.GetTransform().SetPosition({0, 50, 0});
        world_.Step(1);
        if (c.expected < 0) {
            EXPECT_EQ(brain_.LiveView(), nullptr);
            EXPECT_EQ(CameraPosition(), glm::vec3(0, 50, 0)) << "with no view the camera is left alone";
        } else {
            EXPECT_EQ(brain_.LiveView(), views[size_t(c.expected)]);
            EXPECT_EQ(CameraPosition(), glm::vec3(10.f * float(c.expected), 0, 0));
        }
        // All cases share one world and one brain, so these views must be gone before the next
        // case or they would compete with its own.
        for (CameraView* v : views)
            world_.Destroy(&v->Owner());
        world_.Step(1);
    }
}

TEST_F(CameraBrainTest, ActivatingAHigherViewTakesThePictureAndDeactivatingGivesItBackWithTheBlend) {
    brain_.DefaultBlend = 0.5f;
    brain_.BlendCurve = Ease::Linear;
    const glm::vec3 mainSpot{0, 5, -10};
    const glm::vec3 shotSpot{20, 5, -10};
    AddView("Main", 10, mainSpot);
    // Created inactive, so its higher priority does not count until its object is switched on.
    CameraView& shooting = AddView("ShootingCamera", 20, shotSpot, /*active=*/false);

    world_.Step(1);
    EXPECT_EQ(CameraPosition(), mainSpot) << "the first view is cut to";
    EXPECT_FALSE(brain_.IsBlending());

    shooting.Owner().SetActive(true);
    world_.Step(1);
    EXPECT_EQ(brain_.LiveView(), &shooting);
    EXPECT_TRUE(brain_.IsBlending());
    EXPECT_EQ(CameraPosition(), mainSpot) << "a blend's first frame shows where it starts";
    // A 0.5 s blend is 30 frames. These 15 are half of it, and the 16 below go one past the end,
    // so the pose is exact and no longer blending.
    world_.Step(15);
    ExpectNear(CameraPosition(), glm::mix(mainSpot, shotSpot, 0.5f), 1e-3f, "halfway after half the blend");
    world_.Step(16);
    EXPECT_FALSE(brain_.IsBlending());
    EXPECT_EQ(CameraPosition(), shotSpot) << "a finished blend lands exactly on the view";

    // Main was never switched off; it takes over again because it is now the highest active view.
    shooting.Owner().SetActive(false);
    world_.Step(1);
    EXPECT_EQ(CameraPosition(), shotSpot);
    world_.Step(15);
    ExpectNear(CameraPosition(), glm::mix(mainSpot, shotSpot, 0.5f), 1e-3f, "giving back blends too");
    world_.Step(16);
    EXPECT_EQ(CameraPosition(), mainSpot);
}

TEST_F(CameraBrainTest, HalfwayThroughABlendThePoseLiesBetweenTheTwoViews) {
    brain_.DefaultBlend = 1.f;
    brain_.BlendCurve = Ease::Linear;
    const CameraView& from = AddView("From", 10, {0, 0, 0}, true, 0.f, 40.f);
    CameraView& to = AddView("To", 20, {10, 4, 0}, false, 90.f, 80.f);
    world_.Step(1);
    to.Owner().SetActive(true);
    // Every part of the pose is then halfway: position (5, 2, 0), field of view 60 between 40 and
    // 80, and 45° of turn from either view.
    world_.Step(31); // the switch frame shows the start; 30 frames of 1/60 s later, half the blend

    const CameraPose& pose = brain_.CurrentPose();
    ExpectNear(pose.position, {5, 2, 0}, 1e-3f);
    EXPECT_NEAR(pose.fieldOfView, 60.f, 1e-3f);
    EXPECT_NEAR(camera_.FieldOfView, 60.f, 1e-3f) << "the camera's field of view is driven";
    EXPECT_NEAR(AngleBetween(pose.rotation, from.Pose().rotation), 45.f, 1e-2f);
    EXPECT_NEAR(AngleBetween(pose.rotation, to.Pose().rotation), 45.f, 1e-2f);
    // The two views face along +Z and +X, so half the turn faces evenly between them.
    ExpectNear(camera_.GetTransform().Forward(), glm::normalize(glm::vec3(1, 0, 1)), 1e-3f,
               "turned half of 90°");
}

TEST_F(CameraBrainTest, TheBlendCurveShapesTheWayFromOneViewToTheNext) {
    struct Case {
        Ease curve;
        float atQuarterTime;
    };
    // Expected shares at t = 0.25: InQuad is t² = 0.0625, OutQuad is 1 - 0.75² = 0.4375, and
    // InOutQuad is 2t² = 0.125 in its first half.
    const std::vector<Case> cases{{Ease::Linear, 0.25f},
                                  {Ease::InQuad, 0.0625f},
                                  {Ease::OutQuad, 0.4375f},
                                  {Ease::InOutQuad, 0.125f}};
    brain_.DefaultBlend = 1.f;
    AddView("From", 10, {0, 0, 0});
    CameraView& to = AddView("To", 20, {100, 0, 0}, false);
    world_.Step(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.curve));
        brain_.BlendCurve = c.curve;
        to.Owner().SetActive(true);
        world_.Step(16); // 15 frames into a 1 s blend: a quarter
        EXPECT_NEAR(CameraPosition().x, 100.f * c.atQuarterTime, 1e-2f);
        to.Owner().SetActive(false);
        // With no blend time the return to From is a cut that takes one frame, so each curve
        // starts from x = 0 again. The 1 s blend is then restored for the next case.
        brain_.DefaultBlend = 0.f;
        world_.Step(1);
        brain_.DefaultBlend = 1.f;
    }
}

TEST_F(CameraBrainTest, AChangeMidBlendStartsFromWhereTheBlendHadGot) {
    brain_.DefaultBlend = 0.5f;
    brain_.BlendCurve = Ease::Linear;
    AddView("Main", 10, {0, 0, 0});
    CameraView& shot = AddView("Shot", 20, {30, 0, 0}, false);
    world_.Step(1);
    shot.Owner().SetActive(true);
    // One switch frame and 10 of 30 blend frames: a third of the way, about x = 10.
    world_.Step(11);
    const glm::vec3 midway = CameraPosition();
    // The checks after this prove nothing unless the first blend was caught clearly between its
    // ends.
    ASSERT_GT(midway.x, 1.f);
    ASSERT_LT(midway.x, 29.f);

    shot.Owner().SetActive(false);
    world_.Step(1);
    EXPECT_EQ(CameraPosition(), midway) << "no jump back to the start of the first blend";
    // The way back takes the full 0.5 s although the distance is shorter, so after 15 frames half
    // of it remains: about x = 5.
    world_.Step(15);
    ExpectNear(CameraPosition(), midway * 0.5f, 1e-3f);
    world_.Step(16);
    EXPECT_EQ(CameraPosition(), glm::vec3(0));
}

TEST_F(CameraBrainTest, WithoutViewsTheCameraIsLeftAloneAndTheNextViewBlendsFromWhereItWasLeft) {
    brain_.DefaultBlend = 0.5f;
    brain_.BlendCurve = Ease::Linear;
    CameraView& only = AddView("Only", 10, {0, 0, 0});
    world_.Step(1);
    only.Owner().SetActive(false);
    // Lets the brain notice that no view is left before the camera is moved by hand.
    world_.Step(1);
    camera_.GetTransform().SetPosition({-40, 0, 0}); // moved by the game while no view holds it
    world_.Step(3);
    EXPECT_EQ(CameraPosition(), glm::vec3(-40, 0, 0));

    only.Owner().SetActive(true);
    // The switch frame plus 15 of 30 blend frames: halfway from -40 to 0. Starting from the view's
    // old place would have given 0 instead.
    world_.Step(16);
    ExpectNear(CameraPosition(), {-20, 0, 0}, 1e-3f);
}

TEST_F(CameraBrainTest, AViewDestroyedWhileLiveHandsThePictureOn) {
    AddView("Low", 10, {1, 0, 0});
    CameraView& high = AddView("High", 20, {2, 0, 0});
    world_.Step(1);
    ASSERT_EQ(CameraPosition(), glm::vec3(2, 0, 0));
    // Destroys the view that was live in the last step, without deactivating it first. The brain
    // must let go of it and fall back to the remaining lower view.
    world_.Destroy(&high.Owner());
    world_.Step(2);
    EXPECT_EQ(CameraPosition(), glm::vec3(1, 0, 0));
}

} // namespace
} // namespace engine
