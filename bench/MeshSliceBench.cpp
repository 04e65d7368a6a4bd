// What one cut costs: splitting, finding the outline and filling it, for low-poly meshes of 1,000 and
// 10,000 triangles (spheres, cut obliquely through the centre so the outline is as long as it gets),
// and the whole scene operation on the larger one (two new meshes, a new object, two caps).
#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/MeshSlicer.h"

#include <benchmark/benchmark.h>
#include <memory>

using namespace engine;

namespace {

// A lathe sphere has 2 * segments * (rings - 1) faces: 1,008 and 10,092 here.
Mesh SphereOf(int triangles) {
    return triangles <= 1000 ? Mesh::MakeSphere(0.5f, 28, 19) : Mesh::MakeSphere(0.5f, 87, 59);
}

void BM_SliceMesh(benchmark::State& state) {
    const Mesh mesh = SphereOf(static_cast<int>(state.range(0)));
    const SlicePlane plane{{0.01f, 0.02f, 0.f}, {0.3f, 1.f, 0.2f}};
    for (auto _ : state) {
        MeshSlice slice = MeshSlicer::Slice(mesh, plane);
        benchmark::DoNotOptimize(slice);
    }
    state.counters["triangles"] = static_cast<double>(mesh.Indices().size() / 3);
    const MeshSlice slice = MeshSlicer::Slice(mesh, plane);
    state.counters["cap_triangles"] = static_cast<double>(slice.positive.cap.Indices().size() / 3);
}
BENCHMARK(BM_SliceMesh)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_SliceObject(benchmark::State& state) {
    TestWorld world;
    const auto mesh = std::make_shared<const Mesh>(SphereOf(static_cast<int>(state.range(0))));
    const auto capMaterial = std::make_shared<Material>(Material::kUnlit);
    for (auto _ : state) {
        state.PauseTiming();
        MeshRenderer& renderer = world.Add<MeshRenderer>("Victim");
        renderer.SetMesh(mesh);
        renderer.GetTransform().SetPosition({1, 2, 3});
        state.ResumeTiming();
        auto halves = MeshSlicer::SliceObject(renderer.Owner(), {1, 2, 3}, {1, 0.2f, 0}, capMaterial);
        benchmark::DoNotOptimize(halves);
        state.PauseTiming();
        for (SceneObject* half : halves)
            world.Destroy(half);
        world.Step(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SliceObject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
