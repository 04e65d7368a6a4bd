// The cost of one frame of the loop with 10,000 components that have an update handler and 1,000
// routines that wait a frame each; and the cost of instantiating a 200-object prefab from content.
#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <nlohmann/json.hpp>

using namespace engine;

namespace {

class BenchSpinner : public Component {
public:
    float Angle = 0.f;
    float Speed = 90.f;
    Ref<Transform> Pivot;
    void OnUpdate() override { Angle += Speed * Time::deltaTime(); }
    void Reflect(Fields& f) override {
        f("Angle", Angle);
        f("Speed", Speed);
        f("Pivot", Pivot);
    }
};
ENGINE_COMPONENT(BenchSpinner);

class BenchTicker : public Component {
public:
    int ticks = 0;
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
};

void BM_FrameWithUpdatesAndRoutines(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    TestWorld world;
    SceneObject* root = nullptr;
    for (int i = 0; i < components; ++i) {
        if (i % 100 == 0) // 100 roots of 100 children: a wide, shallow scene like a level
            root = &world.CreateObject("Root");
        world.CreateObject("Spinner", root).AddComponent<BenchSpinner>();
    }
    SceneObject& holder = world.CreateObject("Routines");
    for (int i = 0; i < routines; ++i) {
        BenchTicker& t = holder.AddComponent<BenchTicker>();
        t.StartRoutine(t.Tick());
    }
    world.Step(2);
    for (auto _ : state)
        world.Frame();
    state.counters["components"] = components;
    state.counters["routines"] = routines;
}
BENCHMARK(BM_FrameWithUpdatesAndRoutines)
    ->Args({10000, 1000})
    ->Args({10000, 0})
    ->Args({0, 1000})
    ->Unit(benchmark::kMicrosecond);

// A tree of `count` objects, four children per node, each with a spinner whose pivot refers to its
// parent: references inside the prefab that every clone must remap.
nlohmann::json PrefabNode(int& remaining, int depth, const std::string& parentPath) {
    const std::string name = "Node" + std::to_string(remaining);
    const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    nlohmann::json node = {{"name", name},
                           {"position", {1, 0, 0}},
                           {"components",
                            {{{"type", "BenchSpinner"},
                              {"Speed", 45},
                              {"Pivot", {{"ref", parentPath.empty() ? "." : parentPath}}}}}},
                           {"children", nlohmann::json::array()}};
    --remaining;
    for (int i = 0; i < 4 && remaining > 0 && depth < 4; ++i)
        node["children"].push_back(PrefabNode(remaining, depth + 1, depth == 0 ? std::string() : path));
    return node;
}

void BM_Instantiate200ObjectPrefab(benchmark::State& state) {
    TestWorld probe; // only for its temporary directory
    const auto content = probe.TempDir() / "content";
    std::filesystem::create_directories(content / "prefabs");
    int remaining = 200;
    nlohmann::json root = PrefabNode(remaining, 0, "");
    while (remaining > 0) // top up the root until the tree holds exactly 200 objects
        root["children"].push_back(PrefabNode(remaining, 1, ""));
    std::ofstream(content / "prefabs" / "tree.json") << root.dump();

    TestWorld world(TestWorldOptions{content});
    const SceneObject* prefab = Assets::LoadPrefab("prefabs/tree");
    int objects = 0;
    prefab->Walk([&](const SceneObject&) { ++objects; });
    for (auto _ : state) {
        SceneObject& clone = Instantiate(*prefab);
        benchmark::DoNotOptimize(&clone);
        state.PauseTiming();
        world.Destroy(&clone);
        world.Frame();
        state.ResumeTiming();
    }
    state.counters["objects"] = objects;
}
BENCHMARK(BM_Instantiate200ObjectPrefab)->Unit(benchmark::kMicrosecond);

} // namespace
