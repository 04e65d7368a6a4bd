#include "engine/core/KeyValueStore.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

namespace {

bool Has(const engine::ApplicationOptions& options, const std::string& flag) {
    return std::find(options.extra.begin(), options.extra.end(), flag) != options.extra.end();
}

std::string ValueOf(const engine::ApplicationOptions& options, const std::string& flag) {
    auto it = std::find(options.extra.begin(), options.extra.end(), flag);
    return it != options.extra.end() && it + 1 != options.extra.end() ? *(it + 1) : std::string();
}

engine::Ref<volley::AutoplayBot> bot;

} // namespace

int main(int argc, char** argv) {
    engine::ApplicationConfig config;
    config.name = "volley";
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/game";
    config.extraFlags = {"--analytics", "--autoplay"};
    config.extraFlagsWithValue = {"--levels"};
    config.extraUsage = {"--analytics        print the analytics outbox as JSON lines and exit",
                         "--autoplay         a bot plays (headless or in the window, to watch it)",
                         "--levels N         with --autoplay: quit after N levels, one line each and a summary"};
    config.scriptsPointer = [](const engine::ApplicationOptions& options) { return Has(options, "--autoplay"); };
    config.onStart = [](engine::World& world, const engine::ApplicationOptions& options) {
        if (Has(options, "--analytics")) {
            volley::AnalyticsOutbox(world.Store().GetDatabase()).WriteJsonLines(std::cout);
            std::cout.flush();
            world.RequestQuit();
            return;
        }
        if (Has(options, "--autoplay")) {
            auto& player = world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
            const std::string levels = ValueOf(options, "--levels");
            player.Levels = levels.empty() ? 0 : std::max(0, std::atoi(levels.c_str()));
            player.Output = [](const std::string& line) { std::cout << line << std::endl; };
            bot = engine::Ref<volley::AutoplayBot>(&player);
        }
    };
    config.exitStatus = [](engine::World&) { return bot ? bot->ExitStatus() : 0; };
    return engine::Application::Run(argc, argv, config);
}
