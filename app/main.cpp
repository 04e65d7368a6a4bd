#include "engine/core/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "src/analytics/AnalyticsOutbox.h"

#include <CLI/CLI.hpp>
#include <iostream>

int main(int argc, char** argv) {
    bool printAnalytics = false;

    engine::ApplicationConfig config;
    config.name = "volley";
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/game";
    config.addOptions = [&](CLI::App& cli) {
        cli.add_flag("--analytics", printAnalytics, "print the analytics outbox as JSON lines and exit");
    };
    config.onStart = [&](engine::World& world, const engine::ApplicationOptions&) {
        if (printAnalytics) {
            volley::AnalyticsOutbox(world.Store().GetDatabase()).WriteJsonLines(std::cout);
            std::cout.flush();
            world.RequestQuit();
        }
    };
    return engine::Application::Run(argc, argv, config);
}
