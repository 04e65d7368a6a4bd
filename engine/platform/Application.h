#pragma once

#include "engine/core/World.h"
#include "engine/platform/WorldDigest.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace engine {

// What the command line asked for.
struct ApplicationOptions {
    bool headless = false;
    bool virtualClock = false;     // each frame is one 1/targetFrameRate step, however long it takes
    std::optional<int> frames;     // stop after this many frames
    std::filesystem::path dataDir; // resolved: --data-dir, else Application::DefaultDataDir
    // The content search path: --content-dir, else the config's content-dir variable, else the
    // config's content folders found from the executable.
    std::vector<std::filesystem::path> contentDirs;
    std::string scene;                // content path of the first scene
    std::filesystem::path screenshot; // write the last frame here as a PNG; empty: none
    std::filesystem::path captureDir; // write every captureEvery-th frame here as a numbered PNG
    int captureEvery = 1;
    std::filesystem::path record;  // write what the run consumes here as a replay
    std::filesystem::path replay;  // play this replay headless instead of a run
    std::filesystem::path compare; // with replay: the hash list or replay it must agree with
    std::filesystem::path hashes;  // write each frame's state hashes here
    bool watch = false;            // load content files again as they are saved
    // The developer tools beyond the game's own (F1 and the inspector): on in debug builds, and with
    // --devtools in any build.
#ifdef NDEBUG
    bool devtools = false;
#else
    bool devtools = true;
#endif
    bool help = false;
    // Print every registered type with its fields and exit: "markdown" or "json"; empty: run.
    std::string listTypes;
};

// Describes the program around the engine: its name, where its data lives, its first scene and the
// options it adds. The defaults name no product; a program sets its own.
struct ApplicationConfig {
    std::string name = "game";
    std::string summary;
    std::string defaultScene;
    // The key-value store's file name in the data dir.
    std::string storeFile = "store.db";
    // The environment variable that names the data dir when --data-dir does not; empty: none is read.
    std::string dataDirVariable;
    // The data dir's folder under $XDG_DATA_HOME or ~/.local/share; empty: the name.
    std::string dataFolder;
    // The content folders the program reads, its own first, then the framework's
    // (ContentSearchPath::kFrameworkFolder); each is found next to the executable, then under the install
    // prefix it sits in. Empty: ContentSearchPath::DefaultFolders().
    std::vector<std::string> contentFolders;
    // The environment variable that gives the content search path (folders separated by ':') when
    // --content-dir does not; empty: none is read.
    std::string contentDirVariable;
    // Declares the program's own options, each with its help text, on the parser that reads the engine's.
    // Bind them to variables the program owns: the parser writes them before onStart runs. It may be
    // called more than once (once for --help's text, once for the parse).
    std::function<void(CLI::App&)> addOptions;
    // True when the game drives the pointer itself (a bot playing in a window): the window's pointer
    // is then ignored, while its size, keys and quit requests still arrive.
    std::function<bool(const ApplicationOptions&)> scriptsPointer;
    // Called once the first scene is loaded, before the first frame.
    std::function<void(World&, const ApplicationOptions&)> onStart;
    // Called after each frame; return false to quit.
    std::function<bool(World&)> afterFrame;
    // Adds the program's own state (its score, its level) to each frame's digest, after the engine's
    // bodies, time and random state: what --hashes writes and --replay prints and compares.
    WorldDigest::Extra digestState;
    // Called after the last frame, before the World quits: a non-zero result is the exit status
    // (a bot whose run failed).
    std::function<int(World&)> exitStatus;
};

class Application {
public:
    // Parses the command line; on a usage error returns nullopt after printing why.
    static std::optional<ApplicationOptions>
    ParseArguments(const std::vector<std::string>& args, const ApplicationConfig& config, std::string& error);
    static std::string Usage(const ApplicationConfig& config);
    // The config's data-dir variable, else $XDG_DATA_HOME/<folder>, else ~/.local/share/<folder>.
    static std::filesystem::path DefaultDataDir(const ApplicationConfig& config);

    // Runs the program: 0 on a normal quit, 2 on a usage or content error, 1 on another failure.
    // SIGINT and SIGTERM quit like a closed window (the frame ends, OnApplicationQuit runs, the store is
    // committed and closed), then exit with 128 + the signal's number (130, 143).
    static int Run(int argc, char** argv, const ApplicationConfig& config);

private:
    // --list-types: prints every registered type in `format` to stdout; 0 once written.
    static int ListTypes(const std::string& format);
};

} // namespace engine
