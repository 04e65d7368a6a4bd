#include "engine/core/KeyValueStore.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Application.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/autoplay/RunnerAutoplayBot.h"
#include "src/demo/DemoRunnerCourse.h"
#include "src/gameplay/ProductNames.h"

#include <CLI/CLI.hpp>
#include <functional>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    bool printAnalytics = false;
    bool autoplay = false;
    int levels = 0;
    std::function<int()> botExitStatus;

    engine::ApplicationConfig config;
    config.name = volley::kProgramName;
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/game";
    config.storeFile = volley::kStoreFile;
    config.dataDirVariable = volley::kDataDirVariable;
    config.dataFolder = volley::kDataFolder;
    config.contentDirVariable = volley::kContentDirVariable;
    config.addOptions = [&](CLI::App& cli) {
        cli.add_flag("--analytics", printAnalytics, "print the analytics outbox as JSON lines and exit");
        cli.add_flag("--autoplay", autoplay, "a bot plays (headless, or in the window to watch it)");
        cli.add_option("--levels", levels, "with --autoplay: quit after N levels, one line each and a summary")
            ->type_name("N")
            ->check(CLI::Range(0, 1'000'000).description(""));
    };
    config.scriptsPointer = [&](const engine::ApplicationOptions&) { return autoplay; };
    config.onStart = [&](engine::World& world, const engine::ApplicationOptions&) {
        if (printAnalytics) {
            volley::AnalyticsOutbox(world.Store().GetDatabase()).WriteJsonLines(std::cout);
            std::cout.flush();
            world.RequestQuit();
            return;
        }
        if (!autoplay)
            return;
        const auto print = [](const std::string& line) { std::cout << line << std::endl; };
        // The runner demo has a bot of its own; every other scene is the archery game's.
        if (world.FindFirst<volley::DemoRunnerCourse>()) {
            auto& runner = world.CreateObject("Autoplay").AddComponent<volley::RunnerAutoplayBot>();
            runner.Output = print;
            botExitStatus = [bot = engine::Ref<volley::RunnerAutoplayBot>(&runner)] { return bot ? bot->ExitStatus() : 0; };
            return;
        }
        auto& player = world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
        player.Levels = levels;
        player.Output = print;
        botExitStatus = [bot = engine::Ref<volley::AutoplayBot>(&player)] { return bot ? bot->ExitStatus() : 0; };
    };
    config.exitStatus = [&](engine::World&) { return botExitStatus ? botExitStatus() : 0; };
    return engine::Application::Run(argc, argv, config);
}
