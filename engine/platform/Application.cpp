#include "engine/platform/Application.h"

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/ContentSearchPath.h"
#include "engine/core/Errors.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Log.h"
#include "engine/core/TypeDescription.h"
#include "engine/devtools/ContentReloader.h"
#include "engine/devtools/InspectorSwitch.h"
#include "engine/haptics/HapticsSystem.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ReplayRecorder.h"
#include "engine/platform/ReplayRunner.h"
#include "engine/platform/Screenshot.h"
#include "engine/platform/SdlInput.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/RenderSystem.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// A windowed debug build watches its content without being asked.
#ifdef NDEBUG
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// The signal that asked the program to stop (SIGINT, SIGTERM); 0 while none did.
volatile std::sig_atomic_t stopSignal = 0;

// Only notes the request: the loop finishes the frame and quits as a closed window does. A second
// signal of the same kind ends the program at once, for a quit that hangs.
void OnStopSignal(int signal) {
    stopSignal = signal;
    std::signal(signal, SIG_DFL);
}

// The value of an environment variable the config names; empty when it names none or that is unset.
std::string ReadVariable(const std::string& variable) {
    if (variable.empty())
        return {};
    const char* value = std::getenv(variable.c_str());
    return value ? value : "";
}

std::string DataFolder(const ApplicationConfig& config) {
    return config.dataFolder.empty() ? config.name : config.dataFolder;
}

// The command line's options: the engine's, then the program's. Parsing writes them into `options`.
struct CommandLine {
    CLI::App cli;
    ApplicationOptions options;
    std::optional<std::filesystem::path> dataDir;
    std::vector<std::string> contentDirs;

    explicit CommandLine(const ApplicationConfig& config) : cli(config.summary, config.name) {
        cli.set_help_flag("-h,--help", "this text");
        options.scene = config.defaultScene;
        cli.add_flag("--headless", options.headless,
                     "no window, no devices, a virtual clock: frames run as fast as they can");
        cli.add_flag("--virtual-clock", options.virtualClock,
                     "every frame moves the game on by exactly 1/60 s, however long it takes to draw: a slow "
                     "machine plays in slow motion rather than in jumps (as --headless always does)");
        cli.add_flag("--devtools", options.devtools,
                     "the developer tools: F1 (or the log console's button) shows the inspector; on in debug "
                     "builds");
        cli.add_option("--frames", options.frames, "quit after N frames")
            ->type_name("N")
            ->check(CLI::Range(0, 1'000'000'000).description(""));
        std::string dataDirHelp = "where player data lives (default: ";
        if (!config.dataDirVariable.empty())
            dataDirHelp += "$" + config.dataDirVariable + ", ";
        dataDirHelp +=
            "$XDG_DATA_HOME/" + DataFolder(config) + " or ~/.local/share/" + DataFolder(config) + ")";
        const auto folder =
            CLI::Validator([](const std::string& dir) { return dir.empty() ? "needs a folder" : ""; }, "");
        cli.add_option("--data-dir", dataDir, dataDirHelp)->type_name("DIR")->check(folder);
        std::string contentHelp = "a content folder to read, searched in the order given (default: ";
        if (!config.contentDirVariable.empty())
            contentHelp += "$" + config.contentDirVariable + ", folders separated by ':', else ";
        contentHelp += "the program's content folders next to it or in <prefix>/share/volley)";
        cli.add_option("--content-dir", contentDirs, contentHelp)
            ->type_name("DIR")
            ->expected(1)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->check(folder);
        cli.add_option("--screenshot", options.screenshot,
                       "write the last frame to FILE as a PNG (the frame --frames N ends on, default 1); "
                       "with --headless the frame is drawn in a hidden window")
            ->type_name("FILE")
            ->check(CLI::Validator(
                [](const std::string& file) { return file.empty() ? "needs a file name" : ""; }, ""));
        cli.add_option(
               "--capture", options.captureDir,
               "write frames to DIR as frame_000001.png, ... (with --headless through a hidden window)")
            ->type_name("DIR")
            ->check(folder);
        cli.add_option("--capture-every", options.captureEvery,
                       "with --capture: every K-th frame only (default 1)")
            ->type_name("K")
            ->check(CLI::Range(1, 1'000'000).description(""));
        std::string sceneHelp = "the content path of the first scene";
        if (!config.defaultScene.empty())
            sceneHelp += " (default: " + config.defaultScene + ")";
        cli.add_option("--scene", options.scene, sceneHelp)->type_name("PATH");
        cli.add_flag("--watch", options.watch,
                     "load content files again as they are saved (always on in a windowed debug build)");
        cli.add_option(
               "--list-types", options.listTypes,
               "print every content type with its fields, their kinds and defaults, and exit; FORMAT is "
               "markdown (the default) or json")
            ->type_name("FORMAT")
            ->expected(0, 1)
            ->check(CLI::IsMember({"markdown", "json"}));
        AddReplayOptions();
        if (config.addOptions)
            config.addOptions(cli);
    }

    void AddReplayOptions() {
        const auto named = CLI::Validator(
            [](const std::string& file) { return file.empty() ? "needs a file name" : ""; }, "");
        CLI::Option* record =
            cli.add_option(
                   "--record", options.record,
                   "write what the run consumes (input, clock steps, seeds, the store it starts from) to "
                   "FILE, a replay")
                ->type_name("FILE")
                ->check(named);
        CLI::Option* replay =
            cli.add_option("--replay", options.replay,
                           "play the replay FILE headless and print each frame's state hash")
                ->type_name("FILE")
                ->check(named)
                ->excludes(record);
        cli.add_option(
               "--compare", options.compare,
               "with --replay: agree with OTHER (a hash list, or another replay played too), else name "
               "the first frame and object that differ; exit 1")
            ->type_name("OTHER")
            ->check(named)
            ->needs(replay);
        cli.add_option("--hashes", options.hashes,
                       "write each frame's state hash to FILE, a hash list --compare reads")
            ->type_name("FILE")
            ->check(named);
    }
};

} // namespace

// Describing a type only instantiates it, so no World, content or device is needed.
int Application::ListTypes(const std::string& format) {
    const std::vector<TypeDescription> types = DescribeRegisteredTypes();
    const std::string text =
        format == "json" ? TypeDescriptionsAsJson(types).dump(2) + "\n" : TypeDescriptionsAsMarkdown(types);
    // A write that fails (a full disk) is seen at the flush or only in the stream's error flag.
    const bool written = std::fputs(text.c_str(), stdout) >= 0;
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout))
        return 0;
    std::fprintf(stderr, "The type list could not be written: %s\n", std::strerror(errno));
    return 1;
}

namespace {

// Two names of one file: the same path, or links to one file.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error, errorA, errorB;
    if (std::filesystem::equivalent(a, b, error))
        return true;
    const std::filesystem::path canonicalA = std::filesystem::weakly_canonical(a, errorA);
    return !errorA && canonicalA == std::filesystem::weakly_canonical(b, errorB) && !errorB;
}

} // namespace

std::filesystem::path Application::DefaultDataDir(const ApplicationConfig& config) {
    const std::string folder = DataFolder(config);
    if (const std::string dir = ReadVariable(config.dataDirVariable); !dir.empty())
        return dir;
    if (const std::string xdg = ReadVariable("XDG_DATA_HOME"); !xdg.empty())
        return std::filesystem::path(xdg) / folder;
    if (const std::string home = ReadVariable("HOME"); !home.empty())
        return std::filesystem::path(home) / ".local" / "share" / folder;
    return std::filesystem::current_path() / ("." + folder + "-data");
}

std::string Application::Usage(const ApplicationConfig& config) {
    return CommandLine(config).cli.help();
}

std::optional<ApplicationOptions> Application::ParseArguments(const std::vector<std::string>& args,
                                                              const ApplicationConfig& config,
                                                              std::string& error) {
    CommandLine line(config);
    ApplicationOptions& options = line.options;
    try {
        // CLI11 takes the arguments last first.
        line.cli.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::CallForHelp&) {
        options.help = true;
        return options;
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    if (line.cli.get_option("--list-types")->count() > 0 && options.listTypes.empty())
        options.listTypes = "markdown";
    options.dataDir = line.dataDir ? *line.dataDir : DefaultDataDir(config);
    if (!line.contentDirs.empty())
        options.contentDirs.assign(line.contentDirs.begin(), line.contentDirs.end());
    else if (const std::string list = ReadVariable(config.contentDirVariable); !list.empty())
        options.contentDirs = ContentSearchPath::Parse(list);
    else
        try {
            options.contentDirs = ContentSearchPath::Resolve(
                config.contentFolders.empty() ? ContentSearchPath::DefaultFolders() : config.contentFolders,
                ContentSearchPath::ExecutableDir());
        } catch (const EngineError& e) {
            // The type list reads no content: a program without its folders can still print it.
            if (options.listTypes.empty()) {
                error = e.what();
                return std::nullopt;
            }
        }
    if (!options.screenshot.empty() && !options.frames)
        options.frames = 1;
    // The files a run writes are emptied when it starts: one that is also read, or written twice, is lost.
    const std::pair<const char*, const std::filesystem::path*> written[] = {{"--hashes", &options.hashes},
                                                                            {"--record", &options.record}};
    const std::pair<const char*, const std::filesystem::path*> named[] = {
        {"--replay", &options.replay}, {"--compare", &options.compare}, {"--record", &options.record}};
    for (const auto& [writer, output] : written)
        for (const auto& [other, file] : named)
            if (output != file && !output->empty() && !file->empty() && SameFile(*output, *file)) {
                error = std::string(writer) + " names the file " + other + " names ('" + output->string() +
                        "'): it would be overwritten; give another file";
                return std::nullopt;
            }
    return options;
}

namespace {

// One run of the program from its first frame to its last. It lives on the heap: in the browser the
// frames run after Application::Run has returned.
class Session {
public:
    Session(ApplicationOptions options, ApplicationConfig config)
        : options_(std::move(options)), config_(std::move(config)) {}
    ~Session() {
        if (recorder_)
            Platform::OfferRecording(nullptr);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the window and the devices, loads the first scene. A non-zero result is the exit status of
    // a run that cannot start; content and store errors are thrown.
    int Start();
    // One frame; false when the run is over (before the frame, or after it).
    bool Frame();
    // The frames per second a windowed run is paced to; 0: as fast as it goes.
    int PacedFrameRate() const { return options_.headless ? 0 : world_->GetTime().targetFrameRate; }
    // After the last frame: the screenshot, quitting the World. Returns the exit status.
    int Finish();

private:
    void WriteScreenshot(const Image& image);
    // Hands the data folder to the platform to keep when the frame wrote to the store.
    void PersistChangedStore();

    ApplicationOptions options_;
    ApplicationConfig config_;
    // The window goes after the World (the renderer's GL objects need its context to the end).
    std::unique_ptr<Window> window_;
    std::optional<ReplayRecorder> recorder_; // with --record or --hashes
    std::unique_ptr<World> world_;
    int frames_ = 0;
    bool captured_ = false;
    bool screenshotFailed_ = false;
    int capturedFrames_ = 0;
    bool captureFailed_ = false;
    int64_t persistedChanges_ = -1;
};

int Session::Start() {
    const ApplicationOptions& options = options_;
    // A headless run makes a window, hidden, only to draw a screenshot.
    if (!options.headless || !options.screenshot.empty() || !options.captureDir.empty()) {
        WindowOptions windowOptions;
        windowOptions.title = config_.name;
        windowOptions.hidden = options.headless;
        window_ = std::make_unique<Window>(windowOptions);
    }
    if (!options.record.empty() || !options.hashes.empty())
        recorder_.emplace(options.record, options.hashes, config_.name, config_.digestState);
    WorldOptions worldOptions;
    worldOptions.headless = options.headless;
    if (options.virtualClock)
        worldOptions.clock = std::make_unique<VirtualClock>();
    if (recorder_)
        worldOptions.clock =
            recorder_->WrapClock(options.headless || options.virtualClock
                                     ? std::unique_ptr<Clock>(std::make_unique<VirtualClock>())
                                     : std::make_unique<RealClock>());
    worldOptions.dataDir = options.dataDir;
    worldOptions.storeFile = config_.storeFile;
    worldOptions.contentDirs = options.contentDirs;
    if (!options.headless) {
        auto windowInput = std::make_unique<SdlInput>(*window_);
        if (config_.scriptsPointer && config_.scriptsPointer(options))
            worldOptions.input = std::make_unique<ScriptedInput>(std::move(windowInput));
        else
            worldOptions.input = std::move(windowInput);
    } else if (window_) {
        auto scripted = std::make_unique<ScriptedInput>();
        scripted->SetScreenSize(glm::vec2(window_->DrawableSize()));
        worldOptions.input = std::move(scripted);
    }
    world_ = std::make_unique<World>(std::move(worldOptions));
    World& world = *world_;
    if (recorder_) {
        recorder_->Begin(world, options.scene);
        if (!options.record.empty())
            Platform::OfferRecording(
                [this](const std::filesystem::path& copy) { return recorder_->SaveCopy(copy); });
    }
    if (window_) {
        auto device = std::make_unique<GlRenderDevice>();
        Log::Info("Rendering with " + device->Describe() + ".");
        RenderSystem& render = world.Service<RenderSystem>();
        render.SetDevice(std::move(device));
        render.SetSurface(window_.get());
    } else {
        world.Service<RenderSystem>().SetPictureless(true); // no window: nothing is ever drawn
    }
    // Sound and vibration only in a real run: headless worlds keep the recording Null devices.
    if (!options.headless) {
        world.Service<AudioSystem>().SetDevice(SdlAudioDevice::Open());
        world.Service<HapticsSystem>().SetDevice(Platform::OpenHapticsDevice());
    }
    if (options.devtools)
        world.Service<InspectorSwitch>();
    if (!options.scene.empty())
        world.LoadScene(options.scene);
    if (options.watch || (window_ && kDebugBuild))
        world.Service<ContentReloader>().Watch(world);
    if (config_.onStart)
        config_.onStart(world, options);
    if (!options.captureDir.empty()) {
        std::error_code made;
        std::filesystem::create_directories(options.captureDir, made);
        if (made) {
            Log::Error("No capture: cannot make " + options.captureDir.string() + ": " + made.message());
            return 1;
        }
    }
    PersistChangedStore();
    return 0;
}

void Session::WriteScreenshot(const Image& image) {
    std::string why;
    if (!Screenshot::WritePng(options_.screenshot, image, why)) {
        Log::Error("No screenshot: " + why);
        screenshotFailed_ = true;
    }
}

void Session::PersistChangedStore() {
    if (!world_->HasStore() || !world_->Store().IsOpen())
        return;
    const int64_t changes = world_->Store().GetDatabase().TotalChanges();
    if (changes == persistedChanges_)
        return;
    persistedChanges_ = changes;
    Platform::PersistData();
}

bool Session::Frame() {
    World& world = *world_;
    const ApplicationOptions& options = options_;
    if (world.QuitRequested() || stopSignal != 0 || (options.frames && frames_ >= *options.frames))
        return false;
    const bool lastFrame = options.frames && frames_ + 1 == *options.frames;
    if (lastFrame && !options.screenshot.empty() && !options.headless) {
        world.Service<RenderSystem>().RequestCapture([this](const Image& image) {
            captured_ = true;
            WriteScreenshot(image);
        });
    }
    world.Frame();
    ++frames_;
    if (recorder_)
        recorder_->Frame(world);
    if (!options.captureDir.empty() && !captureFailed_ && frames_ % options.captureEvery == 0) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", ++capturedFrames_);
        std::string why;
        if (!Screenshot::Capture(world, options.captureDir / name, why)) {
            Log::Error("Capture stopped: " + why);
            captureFailed_ = true;
        }
    }
    PersistChangedStore();
    return !config_.afterFrame || config_.afterFrame(world);
}

int Session::Finish() {
    World& world = *world_;
    const ApplicationOptions& options = options_;
    // Headless frames are never drawn, and a windowed one is not while minimised: draw it now.
    if (!options.screenshot.empty() && !captured_) {
        std::string why;
        world.Service<RenderSystem>().RequestCapture(nullptr);
        if (!Screenshot::Capture(world, options.screenshot, why)) {
            Log::Error("No screenshot: " + why);
            screenshotFailed_ = true;
        }
    }
    if (!options.screenshot.empty() && !screenshotFailed_)
        Log::Info("Screenshot written to " + options.screenshot.string() + ".");
    if (recorder_)
        recorder_->Finish();
    const int status = config_.exitStatus ? config_.exitStatus(world) : 0;
    world.Quit();
    Platform::PersistData(); // the store's last writes, made as it closed
    if (!options.captureDir.empty() && !captureFailed_)
        Log::Info(std::to_string(capturedFrames_) + " frames captured to " + options.captureDir.string() +
                  ".");
    if (screenshotFailed_ || captureFailed_ || status != 0)
        return screenshotFailed_ || captureFailed_ ? 1 : status;
    // Stopped by a signal after a clean quit: the shell's 128 + signal tells a caller the run was cut
    // short, not finished.
    return stopSignal != 0 ? 128 + stopSignal : 0;
}

// The exit status of the exception being handled, logged.
int ReportFailure() {
    try {
        throw;
    } catch (const ContentError& e) {
        // The settings are read as the World starts, the first scene as it loads: before the first frame.
        Log::Error(e.what());
        return 2;
    } catch (const ReplayFormatError& e) {
        Log::Error(e.what());
        return 2;
    } catch (const StoreUnavailableError& e) {
        // Playing on would lose the player's progress, or overwrite another instance's.
        Log::Error(e.what());
        return 1;
    } catch (const std::exception& e) {
        Log::Error(std::string("fatal: ") + e.what());
        return 1;
    }
}

} // namespace

int Application::Run(int argc, char** argv, const ApplicationConfig& config) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const std::optional<ApplicationOptions> parsed = ParseArguments(args, config, error);
    if (!parsed) {
        std::fprintf(stderr, "%s: %s\n\n%s", config.name.c_str(), error.c_str(), Usage(config).c_str());
        return 2;
    }
    if (parsed->help) {
        std::fputs(Usage(config).c_str(), stdout);
        return 0;
    }
    if (!parsed->listTypes.empty())
        return ListTypes(parsed->listTypes);
    if (!parsed->replay.empty())
        return ReplayRunner::Run(*parsed, config);
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    try {
        auto session = std::make_shared<Session>(*parsed, config);
        if (const int failed = session->Start(); failed != 0)
            return failed;
        return Platform::RunFrames([session] { return session->Frame(); },
                                   [session] { return session->PacedFrameRate(); },
                                   [session] { return session->Finish(); });
    } catch (...) {
        return ReportFailure();
    }
}

} // namespace engine
