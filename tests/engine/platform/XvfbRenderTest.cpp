/*
 * Draws a small scene with the OpenGL device into a window on a virtual X display and checks the
 * picture by its pixels. The window is made before the device and the surface are set, and, being
 * declared before the world, outlives it. After one step the picture is taken twice: through
 * Screenshot as a PNG, then as an image in memory for the pixel checks. Those checks rest on the
 * camera pose and the colours chosen here, so a change to the scene can move them.
 */
#include "engine/core/Transform.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/TestWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Fog.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Sanitizer builds: D-Bus (opened by SDL's video init) and libepoxy keep process-wide tables they
// never free. They are the libraries' singletons, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\nleak:libepoxy.so\n"; }

namespace engine {
namespace {

using XvfbRenderTest = volleytest::XvfbTest;

// Each call makes a new material, so a colour set for one object does not reach another.
std::shared_ptr<Material> MakeMaterial(const char* shader, Color color) {
    auto m = std::make_shared<Material>(shader);
    m->SetColor(color);
    return m;
}

TEST_F(XvfbRenderTest, ALitFoggySceneRendersToAPngWithTheCentreObjectsColourInTheMiddle) {
    WindowOptions windowOptions;
    windowOptions.size = {320, 240};
    Window window(windowOptions);
    TestWorld world;
    RenderSystem& render = world.Service<RenderSystem>();
    render.SetDevice(std::make_unique<GlRenderDevice>());
    render.SetSurface(&window);
    // Has to match the drawable and come before the step, which takes it into the frame's input.
    world.Input().SetScreenSize(glm::vec2(window.DrawableSize()));

    Camera& camera = world.Add<Camera>("Camera");
    camera.GetTransform().SetPosition({0, 2, -6});
    // Aims at the crate's centre, which puts the crate on the middle pixel that is checked below.
    camera.GetTransform().LookAt({0, 0.5f, 0});
    // The same colour as the fog, so the far ground fades into the background; its full blue is
    // what the check near the top edge looks for.
    camera.ClearColor = Color(0.6f, 0.8f, 1.f);
    world.Add<Light>("Sun").GetTransform().SetEulerAngles({50, -30, 0});
    Fog& fog = world.Add<Fog>("Fog");
    fog.FogColor = Color(0.6f, 0.8f, 1.f);
    fog.Density = 0.01f;
    MeshRenderer& ground = world.Add<MeshRenderer>("Ground");
    ground.Primitive = PrimitiveType::Plane;
    ground.SetSharedMaterial(MakeMaterial(Material::kLit, Color(0.3f, 0.7f, 0.3f)));
    // The object in the middle is unlit, so the pixel there is its colour (fog takes well under 1%).
    const Color centreColor(0.9f, 0.25f, 0.1f);
    MeshRenderer& crate = world.Add<MeshRenderer>("Crate");
    crate.GetTransform().SetPosition({0, 0.5f, 0});
    crate.CastShadows = true;
    crate.SetSharedMaterial(MakeMaterial(Material::kUnlit, centreColor));
    MeshRenderer& ball = world.Add<MeshRenderer>("Ball");
    ball.Primitive = PrimitiveType::Sphere;
    ball.GetTransform().SetPosition({-2, 0.5f, 1});
    ball.SetSharedMaterial(MakeMaterial(Material::kLit, Color(1.f, 0.85f, 0.2f)));
    world.Step(1);

    const std::filesystem::path file = world.TempDir() / "scene.png";
    std::string error;
    ASSERT_TRUE(Screenshot::Capture(world, file, error)) << error;
    ASSERT_TRUE(std::filesystem::exists(file));
    // A low bound that only rules out an empty or cut-off file; the content is judged by the
    // pixels below.
    EXPECT_GT(std::filesystem::file_size(file), 100u);
    // When the variable names a path, the picture is copied there and replaces an older one.
    if (const char* keep = std::getenv("VOLLEY_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);

    // Read back what the device drew for the pixel checks.
    std::optional<Image> image;
    // This only asks for a capture; the callback runs during the Render below. If it did not run,
    // the optional stays empty and the assertion stops the test before the image is used.
    render.RequestCapture([&](const Image& i) { image = i; });
    render.Render(world);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, window.DrawableSize().x);
    std::set<uint32_t> colours;
    // Every fourth pixel both ways: at 320 by 240 that is 80 by 60, or 4800 samples.
    for (int y = 0; y < image->height; y += 4)
        for (int x = 0; x < image->width; x += 4) {
            const glm::u8vec4 p = image->Pixel(x, y);
            // Packs the three bytes into one number, so 255, 0, 0 becomes 0xFF0000. Alpha is left
            // out, or it could make equal colours count twice.
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 20u) << "not one flat colour";
    const glm::u8vec4 centre = image->Pixel(image->width / 2, image->height / 2);
    // 0.9, 0.25 and 0.1 become 229.5, 63.75 and 25.5; the tolerance of 4 covers rounding and the
    // thin fog.
    EXPECT_NEAR(centre.r, centreColor.r * 255.f, 4.f);
    EXPECT_NEAR(centre.g, centreColor.g * 255.f, 4.f);
    EXPECT_NEAR(centre.b, centreColor.b * 255.f, 4.f);
    // Row 0 is the top of the image, so 2 lies just under the upper edge and height - 3 just above
    // the lower one.
    const glm::u8vec4 top = image->Pixel(image->width / 2, 2);
    EXPECT_NEAR(top.b, 255.f, 4.f) << "the clear colour above the horizon";
    const glm::u8vec4 bottom = image->Pixel(image->width / 2, image->height - 3);
    // Unlit, the ground's green and red would be about 178 and 76, a gap of 102; asking for 40
    // leaves room for the light.
    EXPECT_GT(bottom.g, bottom.r + 40) << "the green ground below";
}

} // namespace
} // namespace engine
