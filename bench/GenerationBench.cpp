// Building and clearing levels from a 200-object template: time per level, and the memory a long run
// keeps (allocated bytes and resident set after 10 and after 1,000 build/clear cycles, and over 100,000
// cycles of a small template, where what the run keeps per level would show).
#include "bench/BenchMemory.h"
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/generation/LevelGenerator.h"
#include "src/generation/LevelProvider.h"
#include "src/generation/LevelSelectorAdapter.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace arcade;

constexpr int kTemplateObjects = 200;

// A world holding level generation over two templates of `objects` objects (a root, props in rows and
// the two markers), each prop with a mesh renderer.
struct Levels {
    engine::TestWorld world;
    LevelGenerationManager* manager = nullptr;
    int objects;

    explicit Levels(int templateObjects = kTemplateObjects) : objects(templateObjects) {
        LevelProvider* provider = nullptr;
        engine::SceneObject& root = world.CreateObject("Level Generation");
        root.SetActive(false);
        provider = &root.AddComponent<LevelProvider>();
        provider->selector = engine::Assets::Create<LevelSelectorAdapter>();
        for (const char* name : {"A", "B"})
            provider->levels.emplace_back(&Template(name));
        manager = &root.AddComponent<LevelGenerationManager>();
        manager->SetProvider(engine::Ref<LevelProvider>(provider));
        engine::SceneObject& below = world.CreateObject("Generator", &root);
        auto& collector = below.AddComponent<DefaultCollector>();
        below.AddComponent<LevelGenerator>().SetCollector(engine::Ref<DefaultCollector>(&collector));
        root.SetActive(true);
    }

    engine::SceneObject& Template(const std::string& name) {
        engine::SceneObject& piece = world.CreateObject(name);
        piece.SetActive(false);
        for (int i = 0; i < objects - 3; ++i) {
            engine::SceneObject& prop = world.CreateObject("Prop " + std::to_string(i), &piece);
            prop.GetTransform().SetLocalPosition({float(i % 10) - 5.f, 0.f, float(i / 10) - 10.f});
            prop.AddComponent<engine::MeshRenderer>();
        }
        world.CreateObject("beginning", &piece).GetTransform().SetLocalPosition({0, 0, -10});
        world.CreateObject("end", &piece).GetTransform().SetLocalPosition({0, 0, 10});
        return piece;
    }

    // What the game does between two levels: clear the one played, build the next, finish the frame.
    void Cycle(int level) {
        if (level > 1)
            manager->Clear(level - 1);
        benchmark::DoNotOptimize(manager->Generate(level));
        world.Frame();
    }
};

void BM_GenerateAndClearLevel(benchmark::State& state) {
    Levels levels;
    int level = 0;
    for (auto _ : state)
        levels.Cycle(++level);
    state.SetItemsProcessed(state.iterations());
    state.counters["objects_per_level"] = kTemplateObjects;
}
BENCHMARK(BM_GenerateAndClearLevel)->Unit(benchmark::kMicrosecond);

// Memory kept by a run of `objects`-object templates: allocated bytes and resident set after `early`
// and after `late` build/clear cycles of the same world, and the growth per level between the two.
void MeasureRun(benchmark::State& state, int objects, int early, int late) {
    for (auto _ : state) {
        auto levels = std::make_unique<Levels>(objects);
        int level = 0;
        for (; level < early; ++level)
            levels->Cycle(level + 1);
        const size_t allocatedEarly = AllocatedBytes();
        const size_t residentEarly = ResidentBytes();
        for (; level < late; ++level)
            levels->Cycle(level + 1);
        levels->Cycle(++level); // the last one cleared too
        const std::string at = "_after_" + std::to_string(early);
        const std::string atLate = "_after_" + std::to_string(late);
        state.counters["allocated" + at + "_KiB"] = double(allocatedEarly) / 1024.0;
        state.counters["allocated" + atLate + "_KiB"] = double(AllocatedBytes()) / 1024.0;
        state.counters["allocated_growth_per_level_B"] =
            (double(AllocatedBytes()) - double(allocatedEarly)) / double(level - early);
        state.counters["rss" + at + "_MiB"] = double(residentEarly) / (1024.0 * 1024.0);
        state.counters["rss" + atLate + "_MiB"] = double(ResidentBytes()) / (1024.0 * 1024.0);
    }
}

void BM_MemoryAfterCycles(benchmark::State& state) {
    MeasureRun(state, kTemplateObjects, 10, 1000);
}
BENCHMARK(BM_MemoryAfterCycles)->Iterations(1)->Unit(benchmark::kMillisecond);

// A small template, so that a long run is quick and what it keeps per level shows.
void BM_MemoryOver100000Levels(benchmark::State& state) {
    MeasureRun(state, 5, 1000, 100000);
}
BENCHMARK(BM_MemoryOver100000Levels)->Iterations(1)->Unit(benchmark::kMillisecond);

// The first level of a run that starts at a stored level N: choosing its template costs one block of
// draws at most, the same for level 1,001 as for the highest level, and keeps no more than the latest
// choices.
void BM_ChooseStoredLevel(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    size_t allocatedGrowth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto levels = std::make_unique<Levels>(5);
        const size_t before = AllocatedBytes();
        state.ResumeTiming();
        benchmark::DoNotOptimize(levels->manager->GetTemplate(level));
        state.PauseTiming();
        allocatedGrowth = AllocatedBytes() - before;
        levels.reset();
        state.ResumeTiming();
    }
    state.counters["allocated_growth_KiB"] = double(allocatedGrowth) / 1024.0;
}
BENCHMARK(BM_ChooseStoredLevel)
    ->Arg(1)
    ->Arg(1000)
    ->Arg(1001)
    ->Arg(10'000'000)
    ->Arg(2'147'482'000)
    ->Arg(2'147'483'646)
    ->Iterations(20)
    ->Unit(benchmark::kMicrosecond);

} // namespace
