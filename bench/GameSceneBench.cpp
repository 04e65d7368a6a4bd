// What the game's own scene costs per frame with its interface up: the whole headless frame (input,
// panels, layout), building the interface's triangles, and drawing them to the Null device.
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRenderer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr glm::ivec2 kScreen{1080, 1920};

engine::TestWorld& StartScreen(engine::TestWorld& world) {
    world.Input().SetScreenSize(glm::vec2(kScreen));
    world.LoadScene("scenes/game");
    world.Step(60); // the start screen has opened
    return world;
}

void BM_GameSceneFrame(benchmark::State& state) {
    engine::TestWorld world;
    StartScreen(world);
    for (auto _ : state)
        world.Frame();
}
BENCHMARK(BM_GameSceneFrame)->Unit(benchmark::kMicrosecond);

void BM_GameSceneInterfaceBuild(benchmark::State& state) {
    engine::TestWorld world;
    StartScreen(world);
    size_t vertices = 0;
    for (auto _ : state) {
        const auto batches = engine::UiRenderer::Build(world, kScreen);
        vertices = 0;
        for (const auto& batch : batches)
            vertices += batch.mesh.vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_GameSceneInterfaceBuild)->Unit(benchmark::kMicrosecond);

// Scene and interface drawn to the Null device: the renderer's CPU side.
void BM_GameSceneRender(benchmark::State& state) {
    engine::TestWorld world;
    StartScreen(world);
    auto& render = world.Service<engine::RenderSystem>();
    for (auto _ : state)
        render.Render(world);
    state.counters["drawCalls/frame"] =
        benchmark::Counter(static_cast<double>(render.Device().Stats().drawCalls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameSceneRender)->Unit(benchmark::kMicrosecond);

} // namespace
