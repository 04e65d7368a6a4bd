/*
 * Renders the log console and the performance overlay with the real OpenGL device on a virtual X
 * server and judges one captured frame by its pixels. The server comes up first, then the context,
 * then the world and its device, since the device needs a working context. A textured square is
 * drawn along with the tools to show that two atlases can share the device. The captured image is
 * also written as a PNG, and the checks then count pixels of given colours within the regions
 * where each tool should appear.
 */
#include "engine/core/Log.h"
#include "engine/devtools/DevToolsSystem.h"
#include "engine/devtools/LogConsole.h"
#include "engine/devtools/PerformanceOverlay.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "tests/support/CountPixels.h"
#include "tests/support/OffscreenGlContext.h"
#include "tests/support/XvfbServer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stb/stb_image_write.h>
#include <string>
#include <vector>

// LeakSanitizer looks this hook up by its plain name, hence the C linkage and its place outside
// the namespace. Each line holds one pattern, matched against the frames of a leak's stack.
extern "C" const char* __lsan_default_suppressions() {
    // The GL driver's and X client libraries' process-wide tables, never freed; not leaks of ours.
    return "leak:libEGL_mesa.so\nleak:libepoxy.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:_dri.so\n"
           "leak:libLLVM\nleak:libX11.so\nleak:libxcb.so\n";
}

namespace engine {
namespace {

using volleytest::CountPixels;

// Stands in for the interface: a square textured with an atlas of its own, left half covered and
// right half clear, drawn before the tools every frame so the two atlases alternate on the device.
class HalfCoveredSquare final : public RenderOverlay {
public:
    static constexpr int kAtlas = 16;
    HalfCoveredSquare() : pixels_(kAtlas * kAtlas, 0) {
        // One byte per texel, row after row: columns 0 to 7 become 255 and columns 8 to 15 keep
        // the zero from the constructor.
        for (int y = 0; y < kAtlas; ++y)
            for (int x = 0; x < kAtlas / 2; ++x)
                pixels_[static_cast<size_t>(y * kAtlas + x)] = 255;
    }
    void DrawOverlay(World&, RenderDevice& device, glm::ivec2 size) override {
        const auto corner = [](float x, float y, float u, float v) {
            UiVertex vertex;
            vertex.position = {x, y, 0.f};
            vertex.uv = {u, v};
            vertex.color = {1.f, 1.f, 1.f, 1.f};
            vertex.shade = static_cast<float>(UiShade::Glyph);
            return vertex;
        };
        // The projection puts y = 0 at the bottom, so this 100 by 100 square covers image rows 80
        // to 180 counted from the top.
        const UiVertex a = corner(20, 300, 0, 0), b = corner(120, 300, 1, 0), c = corner(120, 400, 1, 1),
                       d = corner(20, 400, 0, 1);
        // Two triangles that share the diagonal from a to c.
        const UiVertex quad[6] = {a, b, c, a, c, d};
        GlyphAtlasPixels atlas;
        atlas.size = kAtlas;
        atlas.pixels = pixels_;
        // The pixels are fixed at construction, so the version can stay at 1; the id is drawn once
        // per instance and stays the same from frame to frame.
        atlas.version = 1;
        atlas.id = id_;
        device.DrawUi(glm::ortho(0.f, float(size.x), 0.f, float(size.y), -1.f, 1.f), false, quad, atlas,
                      std::nullopt);
    }

private:
    std::vector<uint8_t> pixels_;
    uint64_t id_ = GlyphAtlasPixels::NewId();
};

TEST(DevToolsScreenshotTest, TheConsoleAndThePerformanceOverlayDrawLegiblyOverTheScene) {
    const auto binary = volleytest::XvfbServer::FindXvfb();
    if (!binary)
        VOLLEY_SKIP_WINDOW_TEST("Xvfb is not available (scripts/deps installs it)");
    // A missing Xvfb leads to a skip, but one that was found and gives no display is a failure.
    volleytest::XvfbServer server(*binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    constexpr int kWidth = 640, kHeight = 480;
    volleytest::OffscreenContext context(kWidth, kHeight);
    if (!context.Ready())
        VOLLEY_SKIP_WINDOW_TEST("no OpenGL 3.3 context through EGL on the X server");

    TestWorld world;
    world.Input().SetScreenSize({kWidth, kHeight});
    world.Step(1);
    RenderSystem& render = world.Service<RenderSystem>();
    render.SetDevice(std::make_unique<GlRenderDevice>());
    world.Add<Camera>("Camera").ClearColor = Color(0.2f, 0.3f, 0.45f);
    world.Add<LogConsole>("Log console");
    world.Add<PerformanceOverlay>("Performance overlay");
    HalfCoveredSquare square;
    render.AddOverlay(square);
    Log::Info("Level 3 started: 12 enemies");
    Log::Warning("Arrow pool grew to 64");
    Log::Error("Missing clip audio/boing", &world.CreateObject("Enemy"));
    Log::Info("Score 1280");
    // Several frames go by before the capture, so an atlas overwritten in an earlier frame would
    // show up in the picture.
    for (int i = 0; i < 3; ++i) {
        world.Step(1);
        render.Render(world);
    }

    std::optional<Image> image;
    // The callback copies the image out during a later Render; if it is not called, the optional
    // stays empty and the assertion below stops the test.
    render.RequestCapture([&](const Image& i) { image = i; });
    world.Step(1);
    render.Render(world);
    // The square is declared after the world and so destroyed before it. It is taken off ahead of
    // the first assertion that could return early.
    render.RemoveOverlay(square);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, kWidth);
    // Alpha is forced to 255 in a copy, so the PNG is not see-through while the checks below still
    // read the captured pixels.
    std::vector<uint8_t> opaque = image->rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    const std::filesystem::path file = world.TempDir() / "devtools.png";
    ASSERT_TRUE(stbi_write_png(file.c_str(), kWidth, kHeight, 4, opaque.data(), kWidth * 4));
    if (const char* keep = std::getenv("VOLLEY_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);

    auto near = [](glm::u8vec4 p, int r, int g, int b) {
        return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
    };
    // The camera's clear colour in bytes: 0.2, 0.3 and 0.45 times 255 round to 51, 77 and 115.
    EXPECT_TRUE(near(image->Pixel(320, 150), 51, 77, 115)) << "the scene shows between the tools";
    // The bounds lie below the clear colour, so bare background is not counted as a tool's window.
    auto dark = [](glm::u8vec4 p) { return p.r < 40 && p.g < 40 && p.b < 50; };
    // The console spans the lower 45% (rows 264..470 from the top), the overlay the top-right corner.
    EXPECT_GT(CountPixels(*image, 20, 300, 620, 460, dark), 600 * 160 / 2) << "the console's window";
    // More than half of the 68 by 45 box must be dark, over 1530 of 3060 pixels, which leaves room
    // for the bright letters.
    EXPECT_GT(CountPixels(*image, 560, 15, 628, 60, dark), 68 * 45 / 2) << "the performance overlay";

    // The three ranges do not overlap: green separates red from amber and blue separates amber
    // from light, so no pixel counts for two kinds of text.
    auto red = [](glm::u8vec4 p) { return p.r > 200 && p.g < 130 && p.b < 130; };
    auto amber = [](glm::u8vec4 p) { return p.r > 200 && p.g > 150 && p.g < 215 && p.b < 90; };
    auto light = [](glm::u8vec4 p) { return p.r > 190 && p.g > 190 && p.b > 190; };
    EXPECT_GT(CountPixels(*image, 20, 264, 620, 470, red), 60) << "the error line's letters";
    EXPECT_GT(CountPixels(*image, 20, 264, 620, 470, amber), 60) << "the warning line's letters";
    EXPECT_GT(CountPixels(*image, 340, 15, 628, 200, light), 150) << "the overlay's read-outs";

    // The square's own atlas was not replaced by the tools' font, nor the other way round.
    EXPECT_TRUE(near(image->Pixel(40, kHeight - 350), 255, 255, 255)) << "the square's covered half";
    // At x = 100 the square's u is 0.8, in the clear columns; x = 40 gives 0.2, in the covered
    // ones.
    EXPECT_TRUE(near(image->Pixel(100, kHeight - 350), 51, 77, 115)) << "the square's clear half";
}

} // namespace
} // namespace engine
