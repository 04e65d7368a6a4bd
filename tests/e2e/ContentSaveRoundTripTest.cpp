#include "engine/core/ContentPath.h"
#include "engine/core/ContentSearchPath.h"
#include "engine/core/ContentWriter.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/AnalyticsSettings.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace {

using nlohmann::json;
using nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Folder {
    fs::path dir;
    bool loadable; // the test binary has the folder's types, so its files can be built
};

// What saving an untouched file gives is the file written in the project's layout: it must hold the
// same document, build as the original does, and come out the same when written again.
TEST(ContentSaveRoundTripTest, EveryContentFileSavesToAStableFormThatLoads) {
    const fs::path game = VOLLEY_SOURCE_CONTENT_DIR;
    const fs::path source = game.parent_path();
    std::vector<Folder> folders = {{game, true},
                                   {source / engine::ContentSearchPath::kFrameworkFolder, true}};
    for (const auto& entry : fs::directory_iterator(source / "examples"))
        if (fs::is_directory(entry.path() / "content"))
            folders.push_back({entry.path() / "content", false}); // their games' types are not linked here
    engine::TestWorld world;

    size_t files = 0, identical = 0, loaded = 0;
    for (const Folder& folder : folders)
        for (const auto& entry : fs::recursive_directory_iterator(folder.dir)) {
            if (entry.path().extension() != ".json")
                continue;
            const std::string path =
                fs::relative(entry.path(), folder.dir).replace_extension().generic_string();
            SCOPED_TRACE(entry.path().string());
            ++files;
            const std::string original = ReadText(entry.path());
            const std::string saved = engine::ContentWriter::Format(ordered_json::parse(original));
            EXPECT_EQ(json::parse(saved), json::parse(original));
            EXPECT_EQ(engine::ContentWriter::Format(ordered_json::parse(saved)), saved);
            identical += saved == original;
            if (!folder.loadable)
                continue;
            try {
                // The analytics settings are a record the framework reads itself, not an object or asset.
                if (path == arcade::AnalyticsSettings::kPath)
                    arcade::AnalyticsSettings::FromText(saved, path);
                else
                    engine::DetachedContent::Load(world, path, saved);
                ++loaded;
            } catch (const engine::ContentError& e) {
                ADD_FAILURE() << e.what();
            }
        }
    EXPECT_GT(files, 100u);
    std::cout << files << " content files: " << identical << " saved to identical bytes, the others to their "
              << "normalised layout; " << loaded << " built from the saved text\n";
}

} // namespace
