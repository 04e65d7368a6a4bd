#include "engine/platform/Application.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace engine {
namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Sleeps so that a windowed frame takes at least 1/targetFrameRate of real time.
void PaceFrame(std::chrono::steady_clock::time_point frameStart, int targetFrameRate) {
    if (targetFrameRate <= 0)
        return;
    const auto frameLength = std::chrono::duration<double>(1.0 / targetFrameRate);
    const auto elapsed = std::chrono::steady_clock::now() - frameStart;
    if (elapsed < frameLength)
        std::this_thread::sleep_for(frameLength - elapsed);
}

} // namespace

std::filesystem::path Application::DefaultDataDir() {
    if (const char* dir = std::getenv("VOLLEY_DATA_DIR"); dir && *dir)
        return dir;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "volley";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "volley";
    return std::filesystem::current_path() / ".volley-data";
}

std::string Application::Usage(const ApplicationConfig& config) {
    std::string s = "Usage: " + config.name + " [options]\n";
    if (!config.summary.empty())
        s += config.summary + "\n";
    s += "\nOptions:\n"
         "  --headless         no window, no devices, a virtual clock: frames run as fast as they can\n"
         "  --frames N         quit after N frames\n"
         "  --data-dir DIR     where player data lives (default: $VOLLEY_DATA_DIR, $XDG_DATA_HOME/volley\n"
         "                     or ~/.local/share/volley)\n"
         "  --scene PATH       the content path of the first scene";
    if (!config.defaultScene.empty())
        s += " (default: " + config.defaultScene + ")";
    s += "\n";
    for (const std::string& line : config.extraUsage)
        s += "  " + line + "\n";
    s += "  --help             this text\n";
    return s;
}

std::optional<ApplicationOptions> Application::ParseArguments(const std::vector<std::string>& args,
                                                               const ApplicationConfig& config, std::string& error) {
    ApplicationOptions options;
    options.scene = config.defaultScene;
    std::optional<std::filesystem::path> dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            return args[++i];
        };
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--frames") {
            auto v = value();
            if (!v)
                return std::nullopt;
            char* end = nullptr;
            const long frames = std::strtol(v->c_str(), &end, 10);
            if (v->empty() || *end != '\0' || frames < 0 || frames > 1'000'000'000) {
                error = "--frames needs a whole number of frames, not '" + *v + "'";
                return std::nullopt;
            }
            options.frames = static_cast<int>(frames);
        } else if (arg == "--data-dir") {
            auto v = value();
            if (!v)
                return std::nullopt;
            dataDir = *v;
        } else if (arg == "--scene") {
            auto v = value();
            if (!v)
                return std::nullopt;
            options.scene = *v;
        } else if (Contains(config.extraFlagsWithValue, arg)) {
            auto v = value();
            if (!v)
                return std::nullopt;
            options.extra.push_back(arg);
            options.extra.push_back(*v);
        } else if (Contains(config.extraFlags, arg)) {
            options.extra.push_back(arg);
        } else {
            error = "unknown option '" + arg + "'";
            return std::nullopt;
        }
    }
    options.dataDir = dataDir ? *dataDir : DefaultDataDir();
    return options;
}

int Application::Run(int argc, char** argv, const ApplicationConfig& config) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ApplicationOptions> parsed = ParseArguments(args, config, error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n\n%s", config.name.c_str(), error.c_str(), Usage(config).c_str());
        return 2;
    }
    const ApplicationOptions& options = *parsed;
    if (options.help) {
        std::fputs(Usage(config).c_str(), stdout);
        return 0;
    }
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);

    try {
        WorldOptions worldOptions;
        worldOptions.headless = options.headless;
        worldOptions.dataDir = options.dataDir;
        World world(std::move(worldOptions));
        if (!options.headless)
            Log::Info("This build has no window backend yet; running the frame loop without a window.");
        try {
            if (!options.scene.empty())
                world.LoadScene(options.scene);
            if (config.onStart)
                config.onStart(world, options);
        } catch (const ContentError& e) {
            Log::Error(e.what());
            return 2;
        }
        int frames = 0;
        while (!world.QuitRequested() && !interrupted && (!options.frames || frames < *options.frames)) {
            const auto frameStart = std::chrono::steady_clock::now();
            world.Frame();
            ++frames;
            if (config.afterFrame && !config.afterFrame(world))
                break;
            if (!options.headless)
                PaceFrame(frameStart, world.GetTime().targetFrameRate);
        }
        world.Quit();
        return 0;
    } catch (const std::exception& e) {
        Log::Error(std::string("fatal: ") + e.what());
        return 1;
    }
}

} // namespace engine
