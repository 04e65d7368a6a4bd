// An endless track at steady state: a target running along it while pieces are generated ahead of it
// and removed behind it by distance and by count. Time per frame, and the memory the run keeps after
// 100 and after 10,000 pieces (it should stay flat).
#include "bench/BenchMemory.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/TargetManager.h"
#include "src/generation/CountBasedCollectorModifier.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/DefaultGenerationManager.h"
#include "src/generation/DefaultGenerator.h"
#include "src/generation/DefaultProvider.h"
#include "src/generation/DistanceBasedCollectorModifier.h"
#include "src/generation/EndlessGenerationManagerModifier.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace volley;

// Used both to place a template's end marker and to turn the runner's distance into a number of
// pieces, so the two stay in agreement.
constexpr float kPieceLength = 20.f;
// Children of one template: 38 props and the start and end markers, the piece's own root not
// counted.
constexpr int kPieceObjects = 40;

// Three templates of 40 objects each, chained ahead of a target that moves a metre each frame.
struct Track {
    engine::TestWorld world;
    engine::SceneObject& runner = world.CreateObject("Runner");
    DefaultGenerationManager* manager = nullptr;
    DefaultGenerator* generator = nullptr;

    Track() {
        world.Add<TargetManager>("Target").SetTarget(engine::Ref<engine::Transform>(&runner.GetTransform()));
        engine::SceneObject& root = world.CreateObject("Track");
        // Stays inactive until the provider, collector and limits below are all set, so nothing in
        // the tree goes active half wired.
        root.SetActive(false);
        auto& provider = root.AddComponent<DefaultProvider>();
        for (const char* name : {"A", "B", "C"})
            provider.Pieces().emplace_back(&Template(name));
        manager = &root.AddComponent<DefaultGenerationManager>();
        manager->SetProvider(engine::Ref<SceneObjectProvider>(&provider));
        // In pieces of 20, this distance of 60 is three lengths, and the collector's 90 below is
        // four and a half.
        root.AddComponent<EndlessGenerationManagerModifier>().SetDistance(60.f);
        engine::SceneObject& pieces = world.CreateObject("Pieces", &root);
        auto& collector = pieces.AddComponent<DefaultCollector>();
        generator = &pieces.AddComponent<DefaultGenerator>();
        generator->SetCollector(engine::Ref<DefaultCollector>(&collector));
        pieces.AddComponent<DistanceBasedCollectorModifier>().SetDistance(90.f);
        pieces.AddComponent<CountBasedCollectorModifier>().SetMaxCount(7);
        root.SetActive(true);
    }

    engine::SceneObject& Template(const std::string& name) {
        engine::SceneObject& piece = world.CreateObject(name);
        piece.SetActive(false);
        for (int i = 0; i < kPieceObjects - 2; ++i) {
            engine::SceneObject& prop = world.CreateObject("Prop " + std::to_string(i), &piece);
            // Lays the props out four to a row: x runs from -2 to 1 and z grows by 2 per row. The
            // last, i = 37, lands at x = -1, z = 18, still short of the end marker at 20.
            prop.GetTransform().SetLocalPosition({float(i % 4) - 2.f, 0.f, float(i / 4) * 2.f});
            prop.AddComponent<engine::MeshRenderer>();
        }
        world.CreateObject("start", &piece);
        world.CreateObject("end", &piece).GetTransform().SetLocalPosition({0, 0, kPieceLength});
        return piece;
    }

    void Frame() {
        // The runner moves first, so the frame that follows already works with its new position.
        runner.GetTransform().Translate({0, 0, 1});
        world.Frame();
    }

    // Frames until the track has laid `count` pieces in all.
    void RunUntilPieces(int count) {
        // Progress is measured by distance, not by asking the manager: from z = 0, a count of 50
        // is reached at z = 1000, after 1,000 frames. The total is kept between calls, so going
        // from 100 to 10,000 runs 198,000 more frames, and a count already reached runs none.
        while (generated < count) {
            Frame();
            generated = static_cast<int>(runner.GetTransform().Position().z / kPieceLength);
        }
    }

    int generated = 0;
};

void BM_EndlessTrackFrame(benchmark::State& state) {
    Track track;
    // Runs 1,000 metres untimed, far past the 90 at which pieces are collected, so the loop does
    // not measure the track filling up.
    track.RunUntilPieces(50);
    for (auto _ : state)
        track.Frame();
    state.counters["live_pieces"] = double(track.manager->GetGeneratedObjects().size());
    state.counters["objects_per_piece"] = kPieceObjects;
}
BENCHMARK(BM_EndlessTrackFrame)->Unit(benchmark::kMicrosecond);

void BM_EndlessTrackMemory(benchmark::State& state) {
    for (auto _ : state) {
        auto track = std::make_unique<Track>();
        track->RunUntilPieces(100);
        const size_t allocatedEarly = AllocatedBytes();
        const size_t residentEarly = ResidentBytes();
        track->RunUntilPieces(10000);
        state.counters["allocated_after_100_KiB"] = double(allocatedEarly) / 1024.0;
        state.counters["allocated_after_10000_KiB"] = double(AllocatedBytes()) / 1024.0;
        // The divisor is the 10,000 - 100 pieces between the readings, so 99,000 bytes more would
        // show as 10 per piece. Converting to double before subtracting lets a shrinking heap give
        // a negative figure instead of wrapping around.
        state.counters["allocated_growth_per_piece_B"] = (double(AllocatedBytes()) - double(allocatedEarly)) / 9900.0;
        state.counters["rss_after_100_MiB"] = double(residentEarly) / (1024.0 * 1024.0);
        state.counters["rss_after_10000_MiB"] = double(ResidentBytes()) / (1024.0 * 1024.0);
        state.counters["live_pieces"] = double(track->manager->GetGeneratedObjects().size());
    }
}
// One iteration is fixed because each one builds a new track and runs 200,000 frames.
BENCHMARK(BM_EndlessTrackMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
