// The inspector open over the game: content/scenes/game.json on a phone-sized screen, on the start
// screen of level 1, drawn to the Null device every frame. The inspector shows the hierarchy opened
// down to the selected object (the archer, whose components have the most fields of the level) with
// all its components open. Frames alternate between the inspector shown and hidden, and
// `inspector_ms` is what a frame costs more with it shown (the goal: at most 1 ms).
#include "engine/devtools/Inspector.h"
#include "engine/devtools/InspectorSwitch.h"
#include "engine/platform/TestWorld.h"
#include "src/gameplay/ArcherBehaviour.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

using namespace engine;

namespace {

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_InspectorOverTheGame(benchmark::State& state) {
    TestWorld world{TestWorldOptions{.renderFrames = true}};
    world.Input().SetScreenSize({540, 960});
    world.LoadScene("scenes/game");
    world.Step(60);
    auto* archer = world.FindFirst<volley::ArcherBehaviour>();
    if (!archer)
        throw std::runtime_error("the game scene has no archer");
    InspectorSwitch& tools = world.Service<InspectorSwitch>();
    Inspector& inspector = tools.Get(world);
    inspector.Select(&archer->Owner());
    tools.Toggle(world);
    world.Step(5); // the font atlas and the windows' first layout

    double shown = 0.0, hidden = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        const auto a = std::chrono::steady_clock::now();
        world.Frame();
        const auto b = std::chrono::steady_clock::now();
        tools.Toggle(world);
        world.Frame();
        const auto c = std::chrono::steady_clock::now();
        tools.Toggle(world);
        shown += Milliseconds(b - a);
        hidden += Milliseconds(c - b);
        ++frames;
    }
    state.counters["frame_ms"] = hidden / static_cast<double>(frames);
    state.counters["with_inspector_ms"] = shown / static_cast<double>(frames);
    state.counters["inspector_ms"] = (shown - hidden) / static_cast<double>(frames);
}
BENCHMARK(BM_InspectorOverTheGame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
