// A blended skin step with 500 setters on the scene: the time of a frame while a blend runs (each frame
// makes a new blended skin and every setter applies it) against a frame without one, and the heap
// allocations a blended frame makes.
#include "engine/core/Assets.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "src/skins/SkinSetter.h"
#include "src/skins/SkinsManager.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

// The counting operator new below hands out malloc's memory, so its delete frees it; GCC cannot see that
// the two belong together once they are inlined into the engine's code.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<long> allocations{0};

} // namespace

void* operator new(size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, size_t) noexcept {
    std::free(p);
}

namespace {

using namespace arcade;

constexpr int kSetters = 500;

// The game's registry and two of its themes, and kSetters mesh renderers whose setters follow the blend,
// each showing one of the colour tags.
struct SkinnedScene {
    engine::TestWorld world;
    SkinsManager* manager = nullptr;

    SkinnedScene() {
        manager = &world.Add<SkinsManager>("Skins");
        manager->SetSkinsTagManager(engine::Assets::Load<SkinsTagManager>("skins/tags"));
        manager->SetSkins({engine::Assets::Load<Skin>("skins/meadow"), engine::Assets::Load<Skin>("skins/night")});
        const std::vector<SkinTag> tags = manager->SkinsTagManager()->ColorSkinTagsContainer().SkinTags();
        for (int i = 0; i < kSetters; ++i) {
            auto& renderer = world.Add<engine::MeshRenderer>("Prop " + std::to_string(i));
            auto& setter = renderer.Owner().AddComponent<SkinSetter>();
            auto& module = setter.GetSkinSetterModuleRenderer();
            module.SetSkinChangeType(SkinSetterModuleBase::SkinChangeType::Lerp);
            module.SetBaseColorType(tags[1 + static_cast<size_t>(i) % (tags.size() - 1)]);
        }
        world.Step(1); // the setters start
    }
};

// Times single frames of the scene, counting the heap allocations they make.
void StepFrames(benchmark::State& state, SkinnedScene& scene) {
    scene.world.Step(2);
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        scene.world.Step(1);
        ++frames;
    }
    state.counters["allocations_per_frame"] = double(allocations.load() - before) / double(frames);
    state.counters["setters"] = kSetters;
}

void BlendedStep(benchmark::State& state) {
    SkinnedScene scene;
    scene.manager->SetLerpTime(1e9f); // a blend that outlasts the benchmark
    scene.manager->ChangeSkin(1);
    StepFrames(state, scene);
}
BENCHMARK(BlendedStep)->Unit(benchmark::kMicrosecond);

void StepWithoutBlend(benchmark::State& state) {
    SkinnedScene scene;
    StepFrames(state, scene);
}
BENCHMARK(StepWithoutBlend)->Unit(benchmark::kMicrosecond);

// The blend alone: one Skin::Lerp of two themes.
void LerpTwoThemes(benchmark::State& state) {
    SkinnedScene scene;
    const auto& skins = scene.manager->Skins();
    long before = allocations.load();
    long made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Skin::Lerp(*skins[0], *skins[1], 0.5f));
        ++made;
    }
    state.counters["allocations_per_lerp"] = double(allocations.load() - before) / double(made);
}
BENCHMARK(LerpTwoThemes)->Unit(benchmark::kMicrosecond);

} // namespace
