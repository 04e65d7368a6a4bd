// The cost of one frame of the loop: 10,000 components with an update handler and 1,000 routines
// that wait a frame each, and the cost of instantiating a 200-object tree.
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"

#include <benchmark/benchmark.h>

using namespace engine;

namespace {

class Spinner : public Component {
public:
    float angle = 0.f;
    void OnUpdate() override { angle += 90.f * Time::deltaTime(); }
    void Reflect(Fields& f) override;
};

class Ticker : public Component {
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
    for (int i = 0; i < components; ++i) {
        // 100 roots of 100 objects each: a realistic shallow tree.
        SceneObject& root = i % 100 == 0 ? world.CreateObject("Root") : *world.ActiveScene().RootObjects().back();
        world.CreateObject("Spinner", &root).AddComponent<Spinner>();
    }
    SceneObject& holder = world.CreateObject("Routines");
    for (int i = 0; i < routines; ++i) {
        Ticker& t = holder.AddComponent<Ticker>();
        t.StartRoutine(t.Tick());
    }
    world.Step(2);
    for (auto _ : state)
        world.Frame();
    state.counters["components"] = components;
    state.counters["routines"] = routines;
}
BENCHMARK(BM_FrameWithUpdatesAndRoutines)->Args({10000, 1000})->Args({10000, 0})->Args({0, 1000})->Unit(benchmark::kMicrosecond);

void BuildTree(World& world, SceneObject& parent, int& remaining, int depth) {
    for (int i = 0; i < 4 && remaining > 0; ++i) {
        --remaining;
        SceneObject& child = world.CreateObject("Node", &parent);
        child.AddComponent<Spinner>();
        if (depth < 4)
            BuildTree(world, child, remaining, depth + 1);
    }
}

void BM_Instantiate200ObjectTree(benchmark::State& state) {
    TestWorld world;
    SceneObject& original = world.CreateObject("Template");
    int remaining = 199;
    while (remaining > 0)
        BuildTree(world, original, remaining, 0);
    original.SetActive(false);
    for (auto _ : state) {
        SceneObject& clone = Instantiate(original);
        benchmark::DoNotOptimize(&clone);
        state.PauseTiming();
        world.Destroy(&clone);
        world.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200ObjectTree)->Unit(benchmark::kMicrosecond);

} // namespace

void Spinner::Reflect(Fields& f) { f("angle", angle); }
