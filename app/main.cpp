#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    engine::ApplicationConfig config;
    config.name = "volley";
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/main";
    return engine::Application::Run(argc, argv, config);
}
