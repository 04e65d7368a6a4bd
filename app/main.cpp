#include "engine/core/KeyValueStore.h"
#include "engine/platform/Application.h"
#include "src/analytics/AnalyticsOutbox.h"

#include <algorithm>
#include <iostream>

int main(int argc, char** argv) {
    engine::ApplicationConfig config;
    config.name = "volley";
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/game";
    config.extraFlags = {"--analytics"};
    config.extraUsage = {"--analytics        print the analytics outbox as JSON lines and exit"};
    config.onStart = [](engine::World& world, const engine::ApplicationOptions& options) {
        if (std::find(options.extra.begin(), options.extra.end(), "--analytics") != options.extra.end()) {
            volley::AnalyticsOutbox(world.Store().GetDatabase()).WriteJsonLines(std::cout);
            std::cout.flush();
            world.RequestQuit();
        }
    };
    return engine::Application::Run(argc, argv, config);
}
