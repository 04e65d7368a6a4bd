/*
 * Sets up a World for a test: a temporary directory is made first, the test's options are
 * translated into WorldOptions, and the World is built from them.
 */
#include "engine/platform/TestWorld.h"

#include "engine/core/ContentSearchPath.h"
#include "engine/core/Log.h"

#include <atomic>
#include <random>
#include <unistd.h>

namespace engine {
namespace detail {

TemporaryDirectory::TemporaryDirectory() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name already taken, so the loop moves on to the next
    // number: if 0 is left over from an earlier process with the same id, 1 is tried. Other
    // failures throw and end it.
    for (;;) {
        path = base / ("test-world-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        if (std::filesystem::create_directory(path))
            break;
    }
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace detail

WorldOptions TestWorld::MakeOptions(const std::filesystem::path& dataDir, TestWorldOptions& options) {
    // Each test world starts with a log of its own: a console in it shows no lines of earlier tests.
    Log::ForgetRecent();
    WorldOptions world;
    world.headless = !options.renderFrames;
    world.clock = std::make_unique<VirtualClock>();
    world.input = std::make_unique<ScriptedInput>();
    world.dataDir = options.dataDir.empty() ? dataDir : options.dataDir;
    if (!options.storeFile.empty())
        world.storeFile = options.storeFile;
    world.contentDir = options.contentDir;
    if (!options.contentDir.empty() && options.frameworkContent) {
        const std::filesystem::path framework =
            ContentSearchPath::Find(ContentSearchPath::kFrameworkFolder, ContentSearchPath::ExecutableDir());
        if (!framework.empty())
            world.contentDirs.push_back(framework);
    }
    return world;
}

// TemporaryDirectory is the first base, so its path is ready when MakeOptions runs. MakeOptions
// copies from options and moves nothing out, which leaves options.dataDir intact for dataDir_.
TestWorld::TestWorld(TestWorldOptions options)
    : World(MakeOptions(TemporaryDirectory::path, options)),
      dataDir_(options.dataDir.empty() ? TemporaryDirectory::path : options.dataDir) {}

} // namespace engine
