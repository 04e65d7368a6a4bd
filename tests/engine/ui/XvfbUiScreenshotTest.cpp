/*
 * Draws a small interface with real OpenGL on a virtual X server and checks the pixels that come
 * back. The X server has to run before the GL context is made, and the context before the render
 * device; where the server program or the context is unavailable the test is skipped. The scene is
 * laid out in units equal to pixels, stepped one frame, then rendered with a capture request
 * pending. Flat areas are compared with computed colours, and text is judged by counting pixels of
 * its colour.
 */
#include "engine/platform/TestWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiImage.h"

#include "tests/support/CountPixels.h"
#include "tests/support/OffscreenGlContext.h"
#include "tests/support/XvfbServer.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stb/stb_image_write.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// LeakSanitizer looks this function up by its exact name at run time, so it needs C linkage. Each
// "leak:" line holds a pattern, and leaks whose allocation stack matches one are not reported.
extern "C" const char* __lsan_default_suppressions() {
    // The GL driver's and X client libraries' process-wide tables, never freed; not leaks of ours.
    return "leak:libEGL_mesa.so\nleak:libepoxy.so\nleak:libGLX_mesa.so\nleak:libgallium\nleak:_dri.so\n"
           "leak:libLLVM\nleak:libX11.so\nleak:libxcb.so\n";
}

namespace engine {
namespace {

using volleytest::CountPixels;

// With both anchors and the pivot at the lower left, the anchored position is simply the distance
// from the parent's lower-left corner, and the size delta is the size itself. The pixel positions
// checked later rely on this.
RectTransform& Place(TestWorld& world, const std::string& name, SceneObject& parent, glm::vec2 lowerLeft,
                     glm::vec2 size) {
    RectTransform& r = world.CreateObject(name, &parent).AddComponent<RectTransform>();
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetPivot({0, 0});
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(lowerLeft);
    return r;
}

// Anchors at opposite corners with a zero size delta make the rectangle exactly as large as its
// parent, and it follows the parent's size.
RectTransform& Stretch(TestWorld& world, const std::string& name, SceneObject& parent) {
    RectTransform& r = world.CreateObject(name, &parent).AddComponent<RectTransform>();
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({1, 1});
    r.SetSizeDelta({0, 0});
    return r;
}

TEST(UiScreenshotTest, ACanvasWithALabelAnImageASliderAndAButtonDrawsOverTheScene) {
    const auto binary = volleytest::XvfbServer::FindXvfb();
    if (!binary)
        VOLLEY_SKIP_WINDOW_TEST("Xvfb is not available (scripts/deps installs it)");
    volleytest::XvfbServer server(*binary);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    constexpr int kWidth = 480, kHeight = 320;
    volleytest::OffscreenContext context(kWidth, kHeight);
    if (!context.Ready())
        VOLLEY_SKIP_WINDOW_TEST("no OpenGL 3.3 context through EGL on the X server");

    // Declared after the server and the context, so it is destroyed before them, and the GL device
    // is released while its context still exists.
    TestWorld world;
    world.Input().SetScreenSize({kWidth, kHeight});
    world.Step(1);
    RenderSystem& render = world.Service<RenderSystem>();
    render.SetDevice(std::make_unique<GlRenderDevice>());
    Camera& camera = world.Add<Camera>("Camera");
    camera.ClearColor = Color(0.2f, 0.3f, 0.45f);

    SceneObject& canvas = world.Add<Canvas>("Canvas").Owner();
    // The panel: a flat image over the lower-left of the screen.
    UiImage& panel = Place(world, "Panel", canvas, {20, 20}, {200, 120}).Owner().AddComponent<UiImage>();
    panel.SetColor(Color(0.95f, 0.55f, 0.1f));
    // A round badge.
    UiImage& badge = Place(world, "Badge", canvas, {400, 230}, {60, 60}).Owner().AddComponent<UiImage>();
    badge.SpriteAsset = std::make_shared<Sprite>();
    badge.SpriteAsset->Shape = SpriteShape::Circle;
    badge.SetColor(Color(0.3f, 0.9f, 0.4f));

    RichTextLabel& title =
        Place(world, "Title", canvas, {20, 240}, {360, 60}).Owner().AddComponent<RichTextLabel>();
    title.FontSize = 36.f;
    title.TextAlignment = Alignment::MiddleLeft;
    title.SetText("Volley <color=#FFD700FF>Score</color> 1280");
    title.OutlineWidth = 0.6f;

    RectTransform& track = Place(world, "Slider", canvas, {250, 160}, {200, 24});
    track.Owner().AddComponent<UiImage>().SetColor(Color(0.1f, 0.1f, 0.12f));
    Slider& slider = track.Owner().AddComponent<Slider>();
    RectTransform& fill = Stretch(world, "Fill", track.Owner());
    fill.Owner().AddComponent<UiImage>().SetColor(Color(0.2f, 0.8f, 1.f));
    slider.FillRect = Ref<RectTransform>(&fill);
    // Fills 60% of the 200-unit track, from x 250 to 370. The samples at x 300 and x 440 therefore
    // fall on the fill and on the bare track.
    slider.SetValue(0.6f);

    RectTransform& buttonRect = Place(world, "Button", canvas, {260, 40}, {180, 70});
    UiImage& buttonImage = buttonRect.Owner().AddComponent<UiImage>();
    buttonImage.SetColor(Color(0.85f, 0.15f, 0.3f));
    buttonRect.Owner().AddComponent<Button>();
    RichTextLabel& caption =
        Stretch(world, "Caption", buttonRect.Owner()).Owner().AddComponent<RichTextLabel>();
    caption.FontSize = 28.f;
    caption.SetText("PLAY");
    world.Step(1);

    std::optional<Image> image;
    // The request has to precede Render, which delivers the picture through the callback. The
    // lambda writes to the local by reference, and the assertion after Render proves that it ran.
    render.RequestCapture([&](const Image& i) { image = i; });
    render.Render(world);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->width, kWidth);
    const std::filesystem::path file = world.TempDir() / "ui.png";
    // Alpha is forced to 255 in a copy so the saved PNG shows no see-through areas; the checks
    // below read the untouched capture.
    std::vector<uint8_t> opaque = image->rgba;
    for (size_t i = 3; i < opaque.size(); i += 4)
        opaque[i] = 255;
    ASSERT_TRUE(stbi_write_png(file.c_str(), kWidth, kHeight, 4, opaque.data(), kWidth * 4));
    // Setting this variable to a path keeps the picture after the temporary directory is gone,
    // replacing one left by an earlier run.
    if (const char* keep = std::getenv("VOLLEY_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);

    // The layout counts y upwards from the bottom, while image rows count down from the top: y 80
    // is row 320 - 1 - 80 = 239.
    auto top = [&](int yFromBottom) { return kHeight - 1 - yFromBottom; };
    // Allows three levels of difference per channel for rounding. Expected values are the set
    // colours times 255, such as 0.95, 0.55 and 0.1 giving 242, 140 and 26 for the panel.
    auto near = [](glm::u8vec4 p, int r, int g, int b) {
        return std::abs(p.r - r) <= 3 && std::abs(p.g - g) <= 3 && std::abs(p.b - b) <= 3;
    };
    EXPECT_TRUE(near(image->Pixel(5, top(5)), 51, 77, 115))
        << "the camera's clear colour around the interface";
    EXPECT_TRUE(near(image->Pixel(120, top(80)), 242, 140, 26)) << "the panel";
    EXPECT_TRUE(near(image->Pixel(430, top(260)), 77, 230, 102)) << "the badge's centre";
    // This point is inside the badge's square but 28 units from its centre on both axes, about
    // 39.6 away, beyond the radius of 30. A square badge would cover it.
    EXPECT_TRUE(near(image->Pixel(402, top(232)), 51, 77, 115)) << "the badge is round: its corner is clear";
    EXPECT_TRUE(near(image->Pixel(300, top(172)), 51, 204, 255)) << "the slider's fill at 60%";
    EXPECT_TRUE(near(image->Pixel(440, top(172)), 26, 26, 31)) << "the slider's track past the fill";
    EXPECT_TRUE(near(image->Pixel(275, top(50)), 217, 38, 77)) << "the button";

    // Text: crisp glyphs are mostly fully covered or fully clear pixels, with few in between.
    auto white = [](glm::u8vec4 p) { return p.r > 240 && p.g > 240 && p.b > 240; };
    // The tag's colour is 255, 215, 0; the range for green keeps out both white letters and the
    // orange panel.
    auto gold = [](glm::u8vec4 p) { return p.r > 240 && p.g > 200 && p.g < 225 && p.b < 20; };
    const int captionWhite = CountPixels(*image, 260, top(110), 440, top(40), white);
    EXPECT_GT(captionWhite, 150) << "the caption's letters";
    // At most a third of the button, 4200 pixels, may be white. Glyph quads drawn as solid blocks
    // would push the count up, while missing text fails the lower limit above.
    EXPECT_LT(captionWhite, 180 * 70 / 3);
    EXPECT_GT(CountPixels(*image, 20, top(300), 380, top(240), gold), 100) << "the gold tag in the title";
}

} // namespace
} // namespace engine
