#include "engine/devtools/DevToolsSystem.h"
#include "engine/devtools/Inspector.h"
#include "engine/devtools/InspectorSwitch.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "tests/src/screens/GameSceneFixture.h"
#include "tests/support/XvfbServer.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>

namespace volleytest {
namespace {

// The inspector over the game in a real (hidden) window of a phone's shape, on the densities of a
// desktop and of a phone: it must leave the view above it free, stay inside the window and draw a
// real picture. NAME.png is kept in VOLLEY_KEEP_SCREENSHOTS when that names a directory.
class XvfbInspectorTest : public ::testing::TestWithParam<float> {
protected:
    void SetUp() override {
        const auto binary = XvfbServer::FindXvfb();
        if (!binary)
            VOLLEY_SKIP_WINDOW_TEST(
                "Xvfb is not installed (scripts/deps installs it); the window test cannot run.");
        server_.emplace(*binary, "1200x2600x24");
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
        engine::WindowOptions options;
        options.size = {540, 960};
        options.hidden = true;
        window_.emplace(options);
        game_.emplace(glm::vec2(window_->DrawableSize()));
        game_->world.Input().SetDpi(GetParam());
        engine::RenderSystem& render = game_->world.Service<engine::RenderSystem>();
        render.SetDevice(std::make_unique<engine::GlRenderDevice>());
        render.SetSurface(&*window_);
    }

    std::optional<XvfbServer> server_;
    std::optional<engine::Window> window_;
    std::optional<GameSceneFixture> game_;
};

TEST_P(XvfbInspectorTest, TheInspectorOverTheGameIsAPictureThatLeavesTheViewFree) {
    engine::TestWorld& world = game_->world;
    engine::InspectorSwitch& tools = world.Service<engine::InspectorSwitch>();
    game_->world.Input().PressFunctionKey(1);
    game_->Wait();
    ASSERT_TRUE(tools.Shown());
    tools.Get(world).Select(&world.FindFirst<volley::ArcherBehaviour>()->Owner());
    game_->Wait(5);

    const glm::vec2 size(window_->DrawableSize());
    const engine::DevToolsSystem& devtools = *world.FindService<engine::DevToolsSystem>();
    // Its window fills the lower half from side to side; the view above is the game's, to pick in.
    EXPECT_TRUE(devtools.BlocksPointerAt({size.x * 0.5f, size.y * 0.25f}));
    EXPECT_TRUE(devtools.BlocksPointerAt({4.f, 4.f}));
    EXPECT_TRUE(devtools.BlocksPointerAt({size.x - 4.f, size.y * 0.45f}));
    EXPECT_FALSE(devtools.BlocksPointerAt({size.x * 0.5f, size.y * 0.75f}));

    engine::RenderSystem& render = world.Service<engine::RenderSystem>();
    std::optional<engine::Image> image;
    render.RequestCapture([&](const engine::Image& i) { image = i; });
    render.Render(world);
    ASSERT_TRUE(image);
    std::set<uint32_t> colours;
    for (int y = 0; y < image->height; y += 4)
        for (int x = 0; x < image->width; x += 4) {
            const glm::u8vec4 p = image->Pixel(x, y);
            colours.insert(p.r << 16 | p.g << 8 | p.b);
        }
    EXPECT_GT(colours.size(), 20u) << "nearly one flat colour";
    const std::string name = "inspector-" + std::to_string(static_cast<int>(GetParam())) + "dpi";
    std::string error;
    const std::filesystem::path file = world.TempDir() / (name + ".png");
    ASSERT_TRUE(engine::Screenshot::Capture(world, file, error)) << error;
    if (const char* keep = std::getenv("VOLLEY_KEEP_SCREENSHOTS"))
        std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
}

INSTANTIATE_TEST_SUITE_P(Densities, XvfbInspectorTest, testing::Values(160.f, 400.f));

} // namespace
} // namespace volleytest
