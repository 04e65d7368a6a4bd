// What the player's stored skin set and the content's list of themes cost the game's start: the game's
// scene loaded and run for its first frames (the menu's theme pages built), timed once, with the heap
// it holds afterwards. Stored: a "SkinCount" of N with no texts behind it, and N stored texts of a real
// skin. Content: the game scene with its list of six themes repeated to N entries.
#include "bench/BenchMemory.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/TestWorld.h"
#include "src/gameplay/ProductNames.h"
#include "src/skins/SkinsManager.h"
#include "src/skins/SkinsSerializeManager.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path Scratch(const std::string& name) {
    fs::path dir = fs::temp_directory_path() / ("volley-skins-start-" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

engine::TestWorldOptions Options(const fs::path& dataDir, const fs::path& contentDir = {}) {
    engine::TestWorldOptions options;
    options.dataDir = dataDir;
    options.contentDir = contentDir;
    options.storeFile = volley::kStoreFile;
    return options;
}

// Loads the game's scene and runs its first frames; reports the time and the heap the game keeps.
void Start(benchmark::State& state, const engine::TestWorldOptions& options) {
    for (auto _ : state) {
        const size_t before = AllocatedBytes();
        const auto start = std::chrono::steady_clock::now();
        auto world = std::make_unique<engine::TestWorld>(options);
        world->Input().SetScreenSize({1080, 1920});
        world->LoadScene("scenes/game");
        world->Step(3);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["start_s"] = seconds;
        state.counters["heap_MB"] = double(AllocatedBytes() - before) / 1e6;
        state.counters["skins"] = double(arcade::SkinsManager::Instance()->Skins().size());
        state.counters["resident_MB"] = double(ResidentBytes()) / 1e6;
        world.reset();
    }
}

// A store whose "SkinCount" is `count`, with `texts` copies of the first theme's text behind it.
fs::path StoreWith(int count, int texts) {
    const fs::path dir = Scratch("stored-" + std::to_string(count) + "-" + std::to_string(texts));
    {
        engine::TestWorld world(Options(dir));
        world.LoadScene("scenes/game");
        world.Step(1);
        arcade::SkinsSerializeManager::Instance()->SaveCurrentSkins();
        const std::string text = world.Store().GetString("Skin 0");
        for (int i = 0; i < texts; ++i)
            world.Store().SetString("Skin " + std::to_string(i), text);
        world.Store().SetInt("SkinCount", count);
        world.Store().Save();
    }
    return dir;
}

void StoredCountWithoutTexts(benchmark::State& state) {
    const fs::path dir = StoreWith(int(state.range(0)), 0);
    Start(state, Options(dir));
    fs::remove_all(dir);
}
BENCHMARK(StoredCountWithoutTexts)->Arg(6)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void StoredTexts(benchmark::State& state) {
    const fs::path dir = StoreWith(int(state.range(0)), int(state.range(0)));
    Start(state, Options(dir));
    fs::remove_all(dir);
}
BENCHMARK(StoredTexts)->Arg(6)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

// The game's content with the scene's six themes repeated to `entries`.
fs::path ContentWith(int entries) {
    const fs::path dir = Scratch("content-" + std::to_string(entries));
    fs::copy(VOLLEY_SOURCE_CONTENT_DIR, dir, fs::copy_options::recursive);
    std::ifstream in(dir / "scenes/game.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string scene = text.str();
    const std::string key = "\"Skins\": [";
    const size_t at = scene.find(key);
    const size_t end = scene.find(']', at);
    const std::string six = scene.substr(at + key.size(), end - at - key.size());
    std::string list;
    for (int i = 0; i < entries / 6; ++i)
        list += (i ? ", " : "") + six;
    scene.replace(at + key.size(), end - at - key.size(), list);
    std::ofstream(dir / "scenes/game.json") << scene;
    return dir;
}

void ContentList(benchmark::State& state) {
    const fs::path content = ContentWith(int(state.range(0)));
    const fs::path data = Scratch("content-data");
    Start(state, Options(data, content));
    fs::remove_all(content);
    fs::remove_all(data);
}
BENCHMARK(ContentList)->Arg(6)->Arg(600)->Arg(6000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
