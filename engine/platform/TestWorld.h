#pragma once

#include "engine/core/World.h"

#include <filesystem>
#include <string>

namespace engine {

namespace detail {
// Made before the World and removed after it, so the store's file lives exactly as long as the World.
struct TemporaryDirectory {
    TemporaryDirectory();
    ~TemporaryDirectory();
    std::filesystem::path path;
};
} // namespace detail

struct TestWorldOptions {
    // The game's content folder; the framework's (ContentSearchPath::kFrameworkFolder, found from the
    // executable) is searched after it. Default: the content folders found from the executable.
    std::filesystem::path contentDir{};
    // With contentDir: false leaves the framework's folder out, as a game without it would run.
    bool frameworkContent = true;
    // Default: a temporary directory of the World's own, removed with it. Give one to play a restart:
    // a second World on the same directory finds what the first one stored.
    std::filesystem::path dataDir{};
    std::string storeFile{}; // the store's file name in the data dir; default: the World's
    // Runs the render phase every frame, on the Null device unless one is given, as a windowed run does.
    bool renderFrames = false;
};

// A World for tests: headless (unless it renders frames), a virtual clock (1/60 s per frame), scripted input, Null devices and a
// temporary data dir of its own.
class TestWorld : private detail::TemporaryDirectory, public World {
public:
    explicit TestWorld(TestWorldOptions options = {});

    const std::filesystem::path& TempDir() const { return TemporaryDirectory::path; }
    // Where the store lives: the options' dataDir, else TempDir().
    const std::filesystem::path& DataDir() const { return dataDir_; }
    ScriptedInput& Input() { return static_cast<ScriptedInput&>(GetInputSource()); }

    template <class T> T& Add(const std::string& objectName = "Object", SceneObject* parent = nullptr) {
        return CreateObject(objectName, parent).AddComponent<T>();
    }

private:
    std::filesystem::path dataDir_;
    static WorldOptions MakeOptions(const std::filesystem::path& dataDir, TestWorldOptions& options);
};

} // namespace engine
