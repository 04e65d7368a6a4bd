#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/OffscreenGlContext.h"
#include "tests/support/XvfbServer.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>

extern "C" const char* __lsan_default_suppressions() {
    // The GL driver's and X client libraries' process-wide tables, never freed; not leaks of ours.
    return "leak:libEGL_mesa.so\nleak:libepoxy.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:_dri.so\n"
           "leak:libLLVM\nleak:libX11.so\nleak:libxcb.so\n";
}

namespace engine {
namespace {

bool Near(glm::u8vec4 p, int r, int g, int b) {
    return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
}

// A white box seen head-on from 5 m, with a red copy 1.4 times its size around it drawn in `hullShader`.
std::optional<Image> DrawBoxInHull(const char* hullShader, int width, int height) {
    TestWorld world;
    world.Input().SetScreenSize({width, height});
    world.Step(1);
    RenderSystem& render = world.Service<RenderSystem>();
    render.SetDevice(std::make_unique<GlRenderDevice>());
    Camera& camera = world.Add<Camera>("Camera");
    camera.ClearColor = Color(0.f, 0.f, 1.f);
    camera.GetTransform().SetPosition({0.f, 0.f, -5.f});
    MeshRenderer& body = world.Add<MeshRenderer>("Body");
    auto white = std::make_shared<Material>(Material::kUnlit);
    white->SetColor(Color(1.f, 1.f, 1.f));
    body.SetSharedMaterial(white);
    MeshRenderer& hull = world.CreateObject("Hull", &body.Owner()).AddComponent<MeshRenderer>();
    hull.GetTransform().SetLocalScale(glm::vec3(1.4f));
    auto red = std::make_shared<Material>(hullShader);
    red->SetColor(Color(1.f, 0.f, 0.f));
    hull.SetSharedMaterial(red);
    world.Step(1);
    std::optional<Image> image;
    render.RequestCapture([&](const Image& i) { image = i; });
    render.Render(world);
    return image;
}

TEST(OutlineShaderTest, AnOutlineHullShowsOnlyAsARimAroundWhatItHolds) {
    const auto binary = volleytest::XvfbServer::FindXvfb();
    if (!binary)
        VOLLEY_SKIP_WINDOW_TEST("Xvfb is not available (scripts/deps installs it)");
    volleytest::XvfbServer server(*binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    constexpr int kWidth = 240, kHeight = 240;
    volleytest::OffscreenContext context(kWidth, kHeight);
    if (!context.Ready())
        VOLLEY_SKIP_WINDOW_TEST("no OpenGL 3.3 context through EGL on the X server");

    // At 60 degrees of view on 240 pixels the box's front face ends 23 pixels from the centre and the
    // hull's side walls reach 33 pixels out.
    const int centre = kWidth / 2;
    struct Case {
        const char* shader;
        bool bodyShows;
    };
    // An ordinary shader draws the hull's near faces over the body: that is why an outline is drawn
    // from the inside.
    for (const Case c : {Case{Material::kOutline, true}, Case{Material::kUnlit, false}}) {
        SCOPED_TRACE(c.shader);
        const std::optional<Image> image = DrawBoxInHull(c.shader, kWidth, kHeight);
        ASSERT_TRUE(image);
        EXPECT_EQ(Near(image->Pixel(centre, centre), 255, 255, 255), c.bodyShows) << "the box's middle";
        EXPECT_TRUE(Near(image->Pixel(centre + 28, centre), 255, 0, 0)) << "the rim beside the box";
        EXPECT_TRUE(Near(image->Pixel(centre, centre - 28), 255, 0, 0)) << "the rim above the box";
        EXPECT_TRUE(Near(image->Pixel(centre + 60, centre), 0, 0, 255)) << "clear beyond the rim";
    }
}

} // namespace
} // namespace engine
