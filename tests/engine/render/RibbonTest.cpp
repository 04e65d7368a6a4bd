#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TrailRenderer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace engine {
namespace {

// Keeps the blended triangles of the last frame.
class TriangleDevice final : public NullRenderDevice {
public:
    void DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode) override {
        triangles.insert(triangles.end(), vertices.begin(), vertices.end());
    }
    std::vector<DynamicVertex> triangles;
};

constexpr float kScreenHeight = 960.f;

class RibbonTest : public ::testing::Test {
protected:
    RibbonTest() {
        world_.Input().SetScreenSize({540.f, kScreenHeight});
        world_.Step(1);
        auto device = std::make_unique<TriangleDevice>();
        device_ = device.get();
        render_.SetDevice(std::move(device));
    }

    // Each quad of a strip starts with the two ends of one cross-section, left then right; how wide
    // the widest of those is on screen, in pixels, among the ends in front of the camera.
    float WidestOnScreen(const Camera& camera) {
        device_->triangles.clear();
        render_.Render(world_);
        float widest = 0.f;
        const auto& v = device_->triangles;
        for (size_t i = 0; i + 1 < v.size(); i += 6) {
            const glm::vec3 a = camera.WorldToScreenPoint(v[i].position);
            const glm::vec3 b = camera.WorldToScreenPoint(v[i + 1].position);
            if (a.z > camera.NearClipPlane && b.z > camera.NearClipPlane)
                widest = std::max(widest, glm::distance(glm::vec2(a), glm::vec2(b)));
        }
        return widest;
    }

    TestWorld world_;
    RenderSystem& render_ = world_.Service<RenderSystem>();
    TriangleDevice* device_ = nullptr;
};

TEST_F(RibbonTest, AStripStaysAStreakOnScreenWhereverItPassesTheCamera) {
    struct Case {
        std::string name;
        bool orthographic;
        std::vector<glm::vec3> points;
        float width;
        float atMostPixels;  // the cap, 1.5 % of the screen's height, and a little for rounding
        float atLeastPixels; // what the strip's own width gives where it is far enough to be thin
    };
    const float cap = 0.015f * kScreenHeight + 0.5f;
    const std::vector<Case> cases = {
        // A thrower's path toward the archer, grazing the camera on its way down.
        {"passes half a metre in front of the lens",
         false,
         {{0.2f, -0.1f, 0.5f}, {0.f, 1.f, 15.f}, {0.f, 0.f, 30.f}},
         0.1f,
         cap,
         0.f},
        {"comes from behind the camera",
         false,
         {{0.f, -0.2f, -4.f}, {0.f, -0.2f, 0.4f}, {0.f, 0.f, 20.f}},
         0.1f,
         cap,
         0.f},
        // Far away a strip keeps the width it was given: 0.1 m at 20 m is about 4 px.
        {"far from the camera", false, {{-2.f, 0.f, 20.f}, {2.f, 0.f, 20.f}}, 0.1f, 5.f, 3.f},
        {"orthographic, wide", true, {{-2.f, 0.f, 5.f}, {2.f, 0.f, 5.f}}, 3.f, cap, cap - 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera& camera = world_.Add<Camera>("Camera");
        camera.Orthographic = c.orthographic;
        LineRenderer& line = world_.Add<LineRenderer>("Path");
        line.SetPositions(c.points);
        line.SetWidth(c.width);
        const float widest = WidestOnScreen(camera);
        EXPECT_LE(widest, c.atMostPixels);
        EXPECT_GE(widest, c.atLeastPixels);
        world_.Destroy(&camera.Owner());
        world_.Destroy(&line.Owner());
        world_.Step(1);
    }
}

TEST_F(RibbonTest, ATrailFlyingPastTheCameraIsCappedLikeALine) {
    Camera& camera = world_.Add<Camera>("Camera");
    TrailRenderer& trail = world_.Add<TrailRenderer>("Rock");
    trail.StartWidth = trail.EndWidth = 0.2f;
    trail.Time = 2.f;
    for (int i = 0; i <= 20; ++i) {
        trail.GetTransform().SetPosition({0.1f, -0.1f, 10.f - 0.5f * static_cast<float>(i)});
        world_.Step(1);
    }
    ASSERT_GT(trail.positionCount(), 10);
    EXPECT_LE(WidestOnScreen(camera), 0.015f * kScreenHeight + 0.5f);
}

} // namespace
} // namespace engine
