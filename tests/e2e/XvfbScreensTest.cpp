#include "engine/core/Time.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/panels/ZelPanel.h"
#include "src/screens/DebugBuild.h"
#include "src/screens/LosePanel.h"
#include "src/screens/PlayingPanel.h"
#include "src/screens/StartPanel.h"
#include "src/screens/WinPanel.h"
#include "tests/src/screens/GameSceneFixture.h"
#include "tests/support/XvfbServer.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>

// Sanitizer builds: D-Bus (opened by SDL's video init) and libepoxy keep process-wide tables they
// never free; they are the libraries' singletons, not leaks of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libepoxy.so\n";
}

namespace volleytest {
namespace {

using arcade::PanelManager;

// The game scene in a real (hidden) window on a phone-shaped screen under the test's own Xvfb.
class XvfbScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto binary = XvfbServer::FindXvfb();
        if (!binary)
            VOLLEY_SKIP_WINDOW_TEST(
                "Xvfb is not installed (scripts/deps installs it); the window test cannot run.");
        server_.emplace(*binary, "1200x2600x24");
        ASSERT_FALSE(server_->Display().empty()) << "Xvfb did not start";
        Open({540, 960});
    }

    // The game in a new window of that size, in place of the one before.
    void Open(glm::ivec2 size) {
        game_.reset();
        window_.reset();
        engine::WindowOptions options;
        options.size = size;
        options.hidden = true;
        window_.emplace(options);
        game_.emplace(glm::vec2(window_->DrawableSize()));
        engine::RenderSystem& render = game_->world.Service<engine::RenderSystem>();
        render.SetDevice(std::make_unique<engine::GlRenderDevice>());
        render.SetSurface(&*window_);
    }

    // Draws the frame, checks it is a real picture and keeps it as NAME.png (in VOLLEY_KEEP_SCREENSHOTS
    // when that names a directory, to look at).
    void Shoot(const std::string& name) {
        engine::RenderSystem& render = game_->world.Service<engine::RenderSystem>();
        std::optional<engine::Image> image;
        render.RequestCapture([&](const engine::Image& i) { image = i; });
        render.Render(game_->world);
        ASSERT_TRUE(image) << name;
        std::set<uint32_t> colours;
        for (int y = 0; y < image->height; y += 4)
            for (int x = 0; x < image->width; x += 4) {
                const glm::u8vec4 p = image->Pixel(x, y);
                colours.insert(p.r << 16 | p.g << 8 | p.b);
            }
        EXPECT_GT(colours.size(), 20u) << name << " is nearly one flat colour";
        std::string error;
        const std::filesystem::path file = game_->world.TempDir() / (name + ".png");
        ASSERT_TRUE(engine::Screenshot::Capture(game_->world, file, error)) << error;
        if (const char* keep = std::getenv("VOLLEY_KEEP_SCREENSHOTS"))
            std::filesystem::copy_file(file, std::filesystem::path(keep) / (name + ".png"),
                                       std::filesystem::copy_options::overwrite_existing);
    }

    void EndLevel(bool win) {
        if constexpr (volley::IS_DEBUG_BUILD) {
            game_->Key(win ? 'w' : 'l');
        } else {
            if (win)
                game_->Level().WinLevel();
            else
                game_->Level().LoseLevel();
            game_->world.Step(1);
        }
        game_->Wait();
    }

    void ShootEveryScreen(const std::string& prefix) {
        GameSceneFixture& game = *game_;
        const glm::vec2 middle = glm::vec2(window_->DrawableSize()) * 0.5f;
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::StartPanel>());
        Shoot(prefix + "start");

        // The start screen's menu, open on its themes, then closed again before the tap that plays.
        game.Click("Canvas/Start/Menu/Button");
        game.Wait();
        game.Click("Canvas/Start/Menu/Drawer/Frame/Tabs/Themes Tab");
        game.Wait();
        ASSERT_TRUE(game.Object("Canvas/Start/Menu/Drawer").GetComponent<arcade::ZelPanel>()->IsOpened());
        Shoot(prefix + "menu");
        game.Click("Canvas/Start/Menu/Drawer/Frame/Close");
        game.Wait();
        ASSERT_FALSE(game.Level().IsPlaying()) << "the close button is in reach";

        game.ClickAt(middle);
        game.Wait();
        ASSERT_TRUE(PanelManager::IsOpen<volley::PlayingPanel>());
        Shoot(prefix + "playing");

        game.Score().SetScore(12);
        EndLevel(true);
        ASSERT_TRUE(PanelManager::IsOpen<volley::WinPanel>());
        Shoot(prefix + "win");

        game.Click("Canvas/Win/Card/Button");
        game.Wait();
        game.ClickAt(middle);
        game.Wait();
        game.Level().UpdateProgress(0.6f);
        EndLevel(false);
        ASSERT_TRUE(PanelManager::IsOpen<volley::LosePanel>());
        Shoot(prefix + "lose");
    }

    std::optional<XvfbServer> server_;
    std::optional<engine::Window> window_;
    std::optional<GameSceneFixture> game_;
};

TEST_F(XvfbScreensTest, EveryScreenOfOneWonAndOneLostLevelIsAPicture) {
    ShootEveryScreen("");
}

// Phones taller than 9:16 (and a landscape screen): every screen and the menu, to look at with
// VOLLEY_KEEP_SCREENSHOTS; the headless layout test checks what must stay inside the screen.
TEST_F(XvfbScreensTest, EveryScreenIsAPictureOnTallAndWideScreens) {
    for (const glm::ivec2 size : {glm::ivec2(390, 844), glm::ivec2(1080, 2400), glm::ivec2(960, 540)}) {
        const std::string prefix = std::to_string(size.x) + "x" + std::to_string(size.y) + "-";
        SCOPED_TRACE(prefix);
        Open(size);
        ShootEveryScreen(prefix);
    }
}

// The bot plays the first level in the window: the volley in flight in slow motion, the goblins falling
// as ragdolls and the win, each a real picture.
TEST_F(XvfbScreensTest, ABotsVolleyInSlowMotionTheRagdollsAndTheWinArePictures) {
    GameSceneFixture& game = *game_;
    auto& bot = game.world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
    bot.Levels = 1;
    bot.Output = [](const std::string&) {};
    auto stepUntil = [&](const std::function<bool()>& done, int cap) {
        for (int frame = 0; frame < cap && !done(); ++frame)
            game.world.Step(1);
        return done();
    };
    auto deadEnemies = [&] {
        int dead = 0;
        for (volley::AIBehaviour* enemy : game.world.FindAll<volley::AIBehaviour>())
            dead += enemy->IsDead() ? 1 : 0;
        return dead;
    };
    ASSERT_TRUE(stepUntil([&] { return game.Level().IsPlaying(); }, 600));
    // The first aimed volley: past the start, loosed, and the time slowed.
    ASSERT_TRUE(stepUntil(
        [&] {
            auto* archer = game.world.FindFirst<volley::ArcherBehaviour>();
            return bot.Results().empty() && archer && archer->IsShooting() &&
                   engine::Time::timeScale() < 0.5f;
        },
        1200));
    Shoot("volley");
    ASSERT_TRUE(stepUntil([&] { return deadEnemies() >= 2; }, 1200));
    game.world.Step(20);
    Shoot("ragdolls");
    ASSERT_TRUE(stepUntil([&] { return PanelManager::IsOpen<volley::WinPanel>(); }, 60 * 90));
    Shoot("won");
}

} // namespace
} // namespace volleytest
