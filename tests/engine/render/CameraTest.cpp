/*
 * Checks how Camera maps world points to screen pixels and back, in perspective and orthographic
 * views, and how cameras are chosen and ordered. Most tests place a camera through the fixture,
 * project points whose pixels can be worked out by hand on an 800 x 600 screen, and compare. A
 * screen point's z is its depth in front of the camera, which is what makes the way back possible.
 * A new screen size must be set before a world step, since the step hands it to the frame's input.
 */
#include "engine/render/Camera.h"

#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class CameraTest : public ::testing::Test {
protected:
    CameraTest() { world_.Input().SetScreenSize({800.f, 600.f}); }

    // Sets a 60 degree field of view and an orthographic size of 4 whichever projection is asked
    // for, so a test can switch projection on the same camera and still know both edges.
    Camera& MakeCamera(glm::vec3 position, glm::vec3 euler, bool orthographic) {
        Camera& camera = world_.Add<Camera>("Camera");
        camera.GetTransform().SetPosition(position);
        camera.GetTransform().SetEulerAngles(euler);
        camera.Orthographic = orthographic;
        camera.FieldOfView = 60.f;
        camera.OrthographicSize = 4.f;
        world_.Step(1); // takes the screen size into the frame's input
        return camera;
    }

    TestWorld world_;
};

TEST_F(CameraTest, LooksAlongPlusZWithPlusXToTheRightAndPlusYUp) {
    for (bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, orthographic);
        // The centre of an 800 x 600 screen is (400, 300), and the depth of 10 comes back
        // unchanged in both projections.
        ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {400, 300, 10}, 1e-3f, "ahead is the centre");
        const glm::vec3 right = camera.WorldToScreenPoint({1, 0, 10});
        const glm::vec3 up = camera.WorldToScreenPoint({0, 1, 10});
        EXPECT_GT(right.x, 400.f);
        EXPECT_NEAR(right.y, 300.f, 1e-3f);
        EXPECT_GT(up.y, 300.f) << "screen y grows upwards from the bottom-left";
        EXPECT_LT(camera.WorldToScreenPoint({0, 0, -10}).z, 0.f) << "behind the camera has negative depth";
        // The step after Destroy lets the world drop this camera before the next pass makes its
        // own.
        world_.Destroy(&camera.Owner());
        world_.Step(1);
    }
}

TEST_F(CameraTest, PerspectiveEdgesFollowTheVerticalFieldOfViewAndAspect) {
    Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
    // The field of view is the full vertical angle, so half of 60 degrees gives the top edge: 10 *
    // tan(30) is about 5.77 at depth 10. The width follows from the aspect, 5.77 * 800 / 600, or
    // about 7.70.
    const float halfHeight = 10.f * std::tan(glm::radians(30.f));
    const float halfWidth = halfHeight * 800.f / 600.f;
    ExpectNear(camera.WorldToScreenPoint({0, halfHeight, 10}), {400, 600, 10}, 1e-2f, "top edge");
    ExpectNear(camera.WorldToScreenPoint({-halfWidth, -halfHeight, 10}), {0, 0, 10}, 1e-2f,
               "bottom-left corner");
    // A second name for the same camera, switched in place. No step follows, so the projection has
    // to follow the field at once. The size of 4 is half the view's height, which puts the right
    // edge at 4 * 800 / 600, about 5.33.
    Camera& ortho = camera;
    ortho.Orthographic = true;
    ExpectNear(ortho.WorldToScreenPoint({4.f * 800.f / 600.f, -4.f, 3}), {800, 0, 3}, 1e-2f,
               "orthographic corner");
    ExpectNear(ortho.WorldToScreenPoint({0, 4.f, 50}), {400, 600, 50}, 1e-2f, "orthographic ignores depth");
}

// A view framed for 9:16 keeps its sides on a taller phone and gains height instead; on a wider
// screen it is left as it is.
TEST_F(CameraTest, AScreenNarrowerThanTheMinimumAspectKeepsTheSidesInView) {
    struct Case {
        // Whether the view has to open beyond 60 degrees: the aspect is 0.45 for 1080 x 2400 and
        // about 0.46 for 390 x 844, both under 9:16 (0.5625). 1080 x 1920 is exactly the minimum
        // and stays as it is.
        glm::vec2 screen;
        bool opened;
    };
    // Half the width a 9:16 view shows at depth 10: 5.77 * 9 / 16, about 3.25. At 1080 x 2400 the
    // half-height must grow by 0.5625 / 0.45 = 1.25 to keep it, which takes the field of view to
    // about 71.6 degrees.
    const float halfWidthAt916 = 10.f * std::tan(glm::radians(30.f)) * 9.f / 16.f;
    for (const Case c : {Case{{1080, 1920}, false}, Case{{1080, 2400}, true}, Case{{390, 844}, true},
                         Case{{1920, 1080}, false}}) {
        SCOPED_TRACE(std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)));
        // Must come before MakeCamera, whose step passes the size on.
        world_.Input().SetScreenSize(c.screen);
        Camera& camera = MakeCamera({0, 0, 0}, {0, 0, 0}, false);
        camera.MinAspect = 9.f / 16.f;
        if (c.opened) {
            EXPECT_GT(camera.VerticalFieldOfView(), 60.f);
            EXPECT_NEAR(camera.WorldToScreenPoint({halfWidthAt916, 0, 10}).x, c.screen.x, 0.05f)
                << "the right edge of the 9:16 view is the right edge of the screen";
            const glm::vec3 back = camera.ScreenToWorldPoint({0.f, c.screen.y * 0.5f, 10.f});
            EXPECT_NEAR(back.x, -halfWidthAt916, 1e-3f);
        } else {
            EXPECT_FLOAT_EQ(camera.VerticalFieldOfView(), 60.f);
        }
        world_.Destroy(&camera.Owner());
        world_.Step(1);
    }
}

TEST_F(CameraTest, ScreenAndWorldRoundTripForTurnedAndMovedCameras) {
    // Each pose is a position followed by Euler angles in degrees.
    const glm::vec3 poses[][2] = {
        {{0, 0, 0}, {0, 0, 0}}, {{3, 5, -8}, {25, 0, 0}}, {{-2, 1, 4}, {10, 135, 5}}};
    const glm::vec3 screens[] = {{400, 300, 5}, {0, 0, 0.5f}, {800, 600, 40}, {123, 456, 12}};
    for (bool orthographic : {false, true})
        for (const auto& pose : poses) {
            Camera& camera = MakeCamera(pose[0], pose[1], orthographic);
            for (const glm::vec3& s : screens) {
                const glm::vec3 world = camera.ScreenToWorldPoint(s);
                // The tolerance grows with depth, to 0.08 at depth 40, as rounding errors do.
                ExpectNear(camera.WorldToScreenPoint(world), s, 2e-3f * std::max(1.f, s.z),
                           "screen -> world -> screen");
                const Ray ray = camera.ScreenPointToRay({s.x, s.y});
                EXPECT_NEAR(glm::length(ray.direction), 1.f, 1e-5f);
                // The ray passes through the point at every depth.
                const glm::vec3 toPoint = world - ray.origin;
                // With a direction of length 1, the length of this cross product is the point's
                // distance from the ray's line.
                EXPECT_LT(glm::length(glm::cross(toPoint, ray.direction)), 1e-3f * std::max(1.f, s.z));
                // The ray starts on the near plane, not at the camera's position.
                EXPECT_NEAR(camera.WorldToScreenPoint(ray.origin).z, camera.NearClipPlane, 1e-4f);
            }
            const glm::vec3 p{1.5f, -0.5f, 2.f};
            const glm::vec3 s = camera.WorldToScreenPoint(p);
            // The way back is checked just for a point ahead of the camera.
            if (s.z > 0.f)
                ExpectNear(camera.ScreenToWorldPoint(s), p, 1e-3f, "world -> screen -> world");
            world_.Destroy(&camera.Owner());
            world_.Step(1);
        }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithScreenPoints) {
    for (bool orthographic : {false, true}) {
        Camera& camera = MakeCamera({1, 2, -3}, {15, -40, 0}, orthographic);
        const glm::vec3 p{0.5f, 1.f, 4.f};
        // Goes the long way round: the matrices give clip space, dividing by w gives -1 to 1, and
        // halving and shifting gives pixels, so 0 lands on 400 across and 300 up.
        const glm::vec4 clip = camera.ProjectionMatrix() * camera.WorldToCameraMatrix() * glm::vec4(p, 1.f);
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        const glm::vec3 s = camera.WorldToScreenPoint(p);
        EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 800.f, s.x, 1e-2f);
        EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 600.f, s.y, 1e-2f);
        EXPECT_GT(ndc.z, -1.f) << "between the clip planes";
        EXPECT_LT(ndc.z, 1.f);
        world_.Destroy(&camera.Owner());
        world_.Step(1);
    }
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabledOneAndDrawingOrderIsByDepth) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = world_.Add<Camera>("First");
    Camera& second = world_.Add<Camera>("Second");
    // The untagged first camera gets the higher depth, so the checks show that main() goes by tag
    // and then by order of making, while allCameras() sorts from the lowest depth up.
    first.Depth = 5.f;
    second.Depth = -1.f;
    EXPECT_EQ(Camera::main(), &first);
    second.Owner().SetTag(Camera::kMainCameraTag);
    EXPECT_EQ(Camera::main(), &second);
    // The tag stays on, yet a disabled camera does not count as main.
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &first);
    second.SetEnabled(true);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&second, &first}));
    second.Owner().SetActive(false);
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&first}));
}

TEST_F(CameraTest, CullingMaskSelectsLayers) {
    Camera& camera = world_.Add<Camera>("Camera");
    EXPECT_TRUE(camera.SeesLayer(0));
    EXPECT_TRUE(camera.SeesLayer(31));
    // Bit n stands for layer n. Layer 31 is the sign bit of a 32-bit int, so the mask is negative
    // here and the layer must still be seen.
    camera.CullingMask = (1 << 5) | (1 << 31);
    EXPECT_FALSE(camera.SeesLayer(0));
    EXPECT_TRUE(camera.SeesLayer(5));
    EXPECT_TRUE(camera.SeesLayer(31));
}

} // namespace
} // namespace engine
