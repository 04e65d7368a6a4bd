#include "engine/core/ContentSearchPath.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/devtools/ResidentMemory.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Application.h"
#include "engine/platform/Platform.h"
#include "src/analytics/AnalyticsDelivery.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/analytics/AnalyticsSettings.h"
#include "src/autoplay/AutoplayBot.h"
#include "src/autoplay/RunnerAutoplayBot.h"
#include "src/core/GameStateDigest.h"
#include "src/core/LevelManager.h"
#include "src/demo/DemoRunnerCourse.h"
#include "src/gameplay/ProductNames.h"

#include <CLI/CLI.hpp>
#include <csignal>
#include <functional>
#include <iostream>
#include <map>
#include <string>

namespace {

// Objects and components alive in every loaded scene: a soak's count of what a level leaves behind.
size_t CountLiveObjects(const engine::SceneObject& object) {
    size_t count = 1 + object.Components().size();
    for (const auto& child : object.Children())
        count += CountLiveObjects(*child);
    return count;
}

// What a long run watches for growth: " rss KB heap BYTES objects N".
std::string DescribeMemory(const engine::World& world) {
    size_t objects = 0;
    for (const engine::Scene* scene : world.Scenes())
        for (const auto& root : scene->Roots())
            objects += CountLiveObjects(*root);
    // Later levels are bigger (the difficulty rule adds enemies): without handing freed memory back,
    // the resident set would be the high-water mark of the biggest level so far, not what is live.
    engine::Platform::ReturnFreedMemory();
    const int64_t resident = engine::ResidentMemory::Read().value_or(0);
    return "  rss " + std::to_string(resident / 1024) + " KB  heap " +
           std::to_string(engine::Platform::AllocatedHeapBytes()) + "  objects " + std::to_string(objects);
}

} // namespace

int main(int argc, char** argv) {
    bool printAnalytics = false;
    std::string analyticsEndpoint;
    bool autoplay = false;
    bool reportMemory = false;
    std::string memoryAtStart;
    int levels = 0;
    int lastLevel = 0;
    std::string skill = "expert";
    uint32_t botSeed = 1;
    bool buyUpgrades = false;
    int killAtFrame = 0;
    int killSignal = SIGKILL;
    int frames = 0;
    std::function<int()> botExitStatus;

    engine::ApplicationConfig config;
    config.name = volley::kProgramName;
    config.summary = "Volley: a touch arcade archery game.";
    config.defaultScene = "scenes/game";
    config.storeFile = volley::kStoreFile;
    config.dataDirVariable = volley::kDataDirVariable;
    config.dataFolder = volley::kDataFolder;
    config.contentDirVariable = volley::kContentDirVariable;
    config.contentFolders = {"content", engine::ContentSearchPath::kFrameworkFolder};
    config.addOptions = [&](CLI::App& cli) {
        cli.add_flag("--analytics", printAnalytics,
                     "print the analytics outbox as JSON lines, each with its state, and exit");
        cli.add_option(
               "--analytics-endpoint", analyticsEndpoint,
               "send the analytics reports to this collector (https, or http to this machine) instead "
               "of the content's address")
            ->type_name("URL")
            ->check(CLI::Validator([](std::string& url) { return engine::CheckHttpAddress(url); }, "",
                                   "address"));
        CLI::Option* bot =
            cli.add_flag("--autoplay", autoplay, "a bot plays (headless, or in the window to watch it)");
        // A replay plays the recorded input, the bot's own when it was recorded with one.
        if (CLI::Option* replay = cli.get_option_no_throw("--replay"))
            bot->excludes(replay);
        cli.add_option("--levels", levels,
                       "with --autoplay: quit after N levels, one line each and a summary")
            ->type_name("N")
            ->check(CLI::Range(0, 1'000'000).description(""));
        cli.add_option("--last-level", lastLevel, "with --autoplay: quit once level N has been won")
            ->type_name("N")
            ->check(CLI::Range(0, 1'000'000).description(""));
        cli.add_option("--skill", skill,
                       "with --autoplay: how well the bot plays: idle (the start tap only), novice, median, "
                       "expert (the default), or a number from 0 (novice) to 1 (expert)")
            ->type_name("SKILL")
            ->check(CLI::Validator(
                [](std::string& text) {
                    return volley::BotSkill::Parse(text)
                               ? std::string()
                               : "idle, novice, median, expert or a number from 0 to 1";
                },
                "", "skill"));
        cli.add_flag("--buy-upgrades", buyUpgrades,
                     "with --autoplay: on each start screen buy the cheapest upgrade the coins cover");
        cli.add_option("--bot-seed", botSeed, "with --autoplay: the seed of the bot's reactions and errors")
            ->type_name("N");
        cli.add_flag("--memory", reportMemory,
                     "with --autoplay: end each level's line with the resident and allocated memory and the "
                     "live objects and components");
        // The kill-safety test's fault: the process dies with SIGKILL after frame N, as a killed phone
        // app would, without quitting, closing the store or finishing anything.
        cli.add_option("--kill-at-frame", killAtFrame)->group("")->check(CLI::Range(1, 1'000'000'000));
        // The stop tests' variant: the signal a user or the system sends to stop the game (INT, TERM).
        cli.add_option("--kill-signal", killSignal)
            ->group("")
            ->transform(CLI::CheckedTransformer(
                std::map<std::string, int>{{"KILL", SIGKILL}, {"INT", SIGINT}, {"TERM", SIGTERM}}));
    };
    config.scriptsPointer = [&](const engine::ApplicationOptions&) { return autoplay; };
    config.onStart = [&](engine::World& world, const engine::ApplicationOptions&) {
        if (printAnalytics) {
            arcade::AnalyticsOutbox(world.Store().GetDatabase()).WriteJsonLines(std::cout);
            std::cout.flush();
            world.RequestQuit();
            return;
        }
        arcade::AnalyticsSettings analytics = arcade::AnalyticsSettings::Of(world);
        if (!analyticsEndpoint.empty())
            analytics.Endpoint = analyticsEndpoint;
        if (!analytics.Endpoint.empty())
            world.Service<arcade::AnalyticsDelivery>().Start(analytics, engine::HttpClient::Create());
        if (!autoplay)
            return;
        const auto print = [](const std::string& line) { std::cout << line << std::endl; };
        // The runner demo has a bot of its own; every other scene is the archery game's.
        if (world.FindFirst<volley::DemoRunnerCourse>()) {
            auto& runner = world.CreateObject("Autoplay").AddComponent<volley::RunnerAutoplayBot>();
            runner.Output = print;
            botExitStatus = [bot = engine::Ref<volley::RunnerAutoplayBot>(&runner)] {
                return bot ? bot->ExitStatus() : 0;
            };
            return;
        }
        auto& player = world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
        player.Levels = levels;
        player.LastLevel = lastLevel;
        player.Skill = *volley::BotSkill::Parse(skill);
        player.Seed = botSeed;
        player.BuyUpgrades = buyUpgrades;
        // Memory is read when a level starts: the level is built and nothing flies yet, so two levels of
        // one template compare like for like, whatever was in the air when each ended.
        if (reportMemory)
            if (engine::Ref<arcade::LevelManager> lifecycle = arcade::LevelManager::Instance())
                lifecycle->OnLevelStart().Add(
                    [&world, &memoryAtStart] { memoryAtStart = DescribeMemory(world); });
        player.Output = [&world, &reportMemory, &memoryAtStart](const std::string& line) {
            const bool levelLine = line.rfind("level ", 0) == 0;
            const std::string memory = memoryAtStart.empty() ? DescribeMemory(world) : memoryAtStart;
            std::cout << line << (reportMemory && levelLine ? memory : "") << std::endl;
            memoryAtStart.clear();
        };
        botExitStatus = [bot = engine::Ref<volley::AutoplayBot>(&player)] {
            return bot ? bot->ExitStatus() : 0;
        };
    };
    config.afterFrame = [&](engine::World&) {
        if (killAtFrame > 0 && ++frames == killAtFrame) {
            std::cout.flush();
            std::raise(killSignal);
        }
        return true;
    };
    config.digestState = arcade::DigestGameState;
    config.exitStatus = [&](engine::World&) { return botExitStatus ? botExitStatus() : 0; };
    return engine::Application::Run(argc, argv, config);
}
