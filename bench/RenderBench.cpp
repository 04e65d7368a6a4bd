// The CPU cost of drawing one frame of 5,000 mesh renderers and 3,000 billboard particles: gathering,
// batching and submitting, on the Null device (no GL at all) and on OpenGL in a hidden window (needs a
// display: run under Xvfb, e.g. `xvfb-run -a ./RenderBench`; software GL there is Mesa llvmpipe).
// The GL case waits for the frame to finish, so its real time includes the rasterising.
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSystem.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>

using namespace engine;

namespace {

constexpr int kMeshRenderers = 5000;
constexpr int kParticles = 3000;

void BuildScene(TestWorld& world) {
    Camera& camera = world.Add<Camera>("Camera");
    camera.GetTransform().SetPosition({0, 40, -60});
    camera.GetTransform().LookAt({0, 0, 10});
    world.Add<Light>("Sun").GetTransform().SetEulerAngles({50, -30, 0});
    const PrimitiveType kinds[] = {PrimitiveType::Box, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder};
    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < 8; ++i) {
        auto m = std::make_shared<Material>(Material::kLit);
        m->SetColor(Color(0.2f + 0.1f * i, 0.9f - 0.1f * i, 0.5f));
        materials.push_back(m);
    }
    for (int i = 0; i < kMeshRenderers; ++i) {
        MeshRenderer& r = world.Add<MeshRenderer>("Mesh");
        r.Primitive = kinds[i % 4];
        r.SetSharedMaterial(materials[static_cast<size_t>(i) % materials.size()]);
        r.CastShadows = i % 10 == 0;
        r.GetTransform().SetPosition({static_cast<float>(i % 100) - 50.f, 0.5f, static_cast<float>(i / 100) - 10.f});
    }
    SceneObject& effect = world.CreateObject("Effect");
    effect.SetActive(false);
    ParticleSystem& particles = effect.AddComponent<ParticleSystem>();
    particles.PlayOnAwake = false;
    particles.MaxParticles = kParticles;
    particles.StartLifetime = 1e7f; // none may die however long the benchmark runs
    particles.StartSpeed = 0.f;
    particles.ShapeRadius = 20.f;
    particles.Shape = ParticleShape::Sphere;
    particles.ColorOverLifetimeEnabled = true;
    particles.ColorOverLifetime = Gradient::Between(Color(1, 1, 0, 1), Color(1, 0, 0, 0));
    effect.SetActive(true);
    particles.Emit(kParticles);
    world.Step(1);
}

void Report(benchmark::State& state, RenderSystem& render) {
    const RenderStats& stats = render.Device().Stats();
    const double frames = std::max(1, stats.frames);
    state.counters["draws/frame"] = stats.drawCalls / frames;
    state.counters["instances/frame"] = static_cast<double>(stats.meshInstances) / frames;
    state.counters["dynamicVertices/frame"] = static_cast<double>(stats.dynamicVertices) / frames;
}

void BM_RenderFrameNullDevice(benchmark::State& state) {
    TestWorld world;
    RenderSystem& render = world.Service<RenderSystem>();
    render.SetDevice(std::make_unique<NullRenderDevice>());
    BuildScene(world);
    render.Device().ResetStats();
    for (auto _ : state)
        render.Render(world);
    Report(state, render);
}
BENCHMARK(BM_RenderFrameNullDevice)->Unit(benchmark::kMillisecond);

void BM_RenderFrameOpenGl(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no DISPLAY: run under Xvfb (xvfb-run -a) for the OpenGL figures");
        return;
    }
    std::unique_ptr<Window> window;
    try {
        WindowOptions options;
        options.size = {540, 960};
        options.hidden = true;
        options.vsync = false;
        window = std::make_unique<Window>(options);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
        return;
    }
    {
        TestWorld world;
        RenderSystem& render = world.Service<RenderSystem>();
        render.SetDevice(std::make_unique<GlRenderDevice>());
        render.SetSurface(window.get());
        world.Input().SetScreenSize(glm::vec2(window->DrawableSize()));
        BuildScene(world);
        render.Render(world); // uploads the meshes
        glFinish();
        render.Device().ResetStats();
        for (auto _ : state) {
            render.Render(world);
            glFinish();
        }
        Report(state, render);
        render.SetDevice(nullptr); // GL objects go while the context is still there
    }
}
BENCHMARK(BM_RenderFrameOpenGl)->Unit(benchmark::kMillisecond)->UseRealTime();

// Advancing the particles is part of every frame too, headless included.
void BM_AdvanceParticles(benchmark::State& state) {
    TestWorld world;
    BuildScene(world);
    RenderSystem& render = world.Service<RenderSystem>();
    for (auto _ : state)
        render.OnAdvance(world, 1.f / 60.f, 1.f / 60.f);
    state.counters["renderers"] = static_cast<double>(render.Renderers().size());
    state.counters["particles"] = world.FindFirst<ParticleSystem>()->particleCount();
}
BENCHMARK(BM_AdvanceParticles)->Unit(benchmark::kMicrosecond);

// Many advancing effects with nothing to emit (arrow trails and bursts between uses): the cost of
// walking the advancing renderers, which should grow in step with their number.
void BM_AdvanceManyEffects(benchmark::State& state) {
    TestWorld world;
    world.Add<Camera>("Camera");
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i)
        world.Add<ParticleSystem>("Effect").RateOverTime = 0.f;
    RenderSystem& render = world.Service<RenderSystem>();
    for (auto _ : state)
        render.OnAdvance(world, 1.f / 60.f, 1.f / 60.f);
    state.counters["renderers"] = static_cast<double>(render.Renderers().size());
    state.SetComplexityN(count);
}
BENCHMARK(BM_AdvanceManyEffects)
    ->RangeMultiplier(4)
    ->Range(256, 16384)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

} // namespace
