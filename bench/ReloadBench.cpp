// Content hot reload: a reload of a material and of a prefab of about 100 KB (the frame that sees the
// save, reads the file and puts the new content in place, against a frame budget of 16.7 ms), and what
// watching costs a frame while nothing changes.
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/devtools/ContentReloader.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Material.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A content folder of its own, removed afterwards.
struct BenchContent {
    fs::path dir = fs::temp_directory_path() / ("reload-bench-" + std::to_string(::getpid()));
    BenchContent() {
        fs::create_directories(dir / "materials");
        fs::create_directories(dir / "prefabs");
    }
    ~BenchContent() {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    // Written beside the file and renamed over it, as most editors save.
    void Save(const std::string& file, const std::string& text) const {
        const fs::path target = dir / file;
        std::ofstream(target.string() + ".tmp", std::ios::binary) << text;
        fs::rename(target.string() + ".tmp", target);
    }
};

std::string Material(int variant) {
    return R"({"type": "Material", "Shader": "Lit", "Colors": {"_BaseColor": [)" +
           std::to_string(variant % 2) + R"(, 0.5, 0.25], "_EmissionColor": [0.1, 0.1, 0.1]}})";
}

// A level-sized prefab: rows of posts, each a mesh with a collider, about `bytes` of JSON.
std::string Prefab(size_t bytes, int variant) {
    nlohmann::json root = {{"name", "Level"}, {"children", nlohmann::json::array()}};
    for (int i = 0; i % 10 != 0 || root.dump(1).size() < bytes; ++i)
        root["children"].push_back(
            {{"name", "Post " + std::to_string(i)},
             {"position", {i % 20, 0, (i / 20) * 2 + variant % 2}},
             {"scale", {0.4, 2.0, 0.4}},
             {"components",
              {{{"type", "MeshRenderer"}, {"Mesh", "Box"}, {"Material", {{"asset", "materials/tint"}}}},
               {{"type", "BoxCollider"}, {"Size", {1, 1, 1}}}}}});
    return root.dump(1);
}

std::unique_ptr<TestWorld> WatchingWorld(const BenchContent& content) {
    Log::SetStderrEnabled(false);
    auto world =
        std::make_unique<TestWorld>(TestWorldOptions{.contentDir = content.dir, .frameworkContent = false});
    world->Service<ContentReloader>().Watch(*world);
    return world;
}

void BM_FrameThatReloadsAMaterial(benchmark::State& state) {
    BenchContent content;
    content.Save("materials/tint.json", Material(0));
    auto world = WatchingWorld(content);
    const std::shared_ptr<engine::Material> tint = Assets::Load<engine::Material>("materials/tint");
    world->Step(1);
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        content.Save("materials/tint.json", Material(++variant));
        state.ResumeTiming();
        world->Frame();
    }
    if (tint->color().r != static_cast<float>(variant % 2))
        state.SkipWithError("the last save was not loaded");
    state.counters["reloads"] = static_cast<double>(world->Service<ContentReloader>().Reloads());
}
BENCHMARK(BM_FrameThatReloadsAMaterial)->Unit(benchmark::kMicrosecond);

void BM_FrameThatReloadsAPrefab(benchmark::State& state) {
    const size_t bytes = static_cast<size_t>(state.range(0));
    BenchContent content;
    content.Save("materials/tint.json", Material(0));
    content.Save("prefabs/level.json", Prefab(bytes, 0));
    auto world = WatchingWorld(content);
    const SceneObject* level = Assets::LoadPrefab("prefabs/level");
    world->Step(1);
    int variant = 0;
    for (auto _ : state) {
        state.PauseTiming();
        content.Save("prefabs/level.json", Prefab(bytes, ++variant));
        state.ResumeTiming();
        world->Frame();
    }
    if (world->Service<ContentReloader>().Reloads() != static_cast<size_t>(variant) || !level)
        state.SkipWithError("a save was not loaded");
    state.counters["objects"] = static_cast<double>(level->ChildCount() + 1);
    state.counters["bytes"] = static_cast<double>(Prefab(bytes, 0).size());
}
BENCHMARK(BM_FrameThatReloadsAPrefab)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// The same empty frame with and without the game's content folders watched (27 folders).
void BM_IdleFrame(benchmark::State& state) {
    Log::SetStderrEnabled(false);
    TestWorld world;
    if (state.range(0))
        world.Service<ContentReloader>().Watch(world);
    world.Step(2);
    for (auto _ : state)
        world.Frame();
    state.counters["watched_folders"] =
        state.range(0) ? static_cast<double>(world.Service<ContentReloader>().Watcher()->WatchedFolders())
                       : 0.0;
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->ArgName("watching");

} // namespace
