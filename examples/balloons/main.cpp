// Balloons: tap the balloons before they float away. A game on the Volley framework, built against its
// installed package alone.
#include "engine/core/ContentSearchPath.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    engine::ApplicationConfig config;
    config.name = "balloons";
    config.summary = "Balloons: tap the balloons before they float away.";
    config.defaultScene = "scenes/balloons";
    config.storeFile = "balloons.db";
    config.dataDirVariable = "BALLOONS_DATA_DIR";
    config.contentDirVariable = "BALLOONS_CONTENT_DIR";
    // The game's own content first, then the framework's.
    config.contentFolders = {"balloons-content", engine::ContentSearchPath::kFrameworkFolder};
    return engine::Application::Run(argc, argv, config);
}
