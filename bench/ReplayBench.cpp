#include "BenchMemory.h"
#include "engine/core/ReplayHashes.h"

#include <benchmark/benchmark.h>

#include <ostream>
#include <string>

namespace {

using engine::ReplayHashWriter;
using engine::StateDigest;

// A frame's digest of a small scene: 60 named items, as the game's digest has a few dozen bodies.
StateDigest SampleDigest(int frame) {
    StateDigest digest;
    for (int i = 0; i < 60; ++i)
        digest.Add("body Game/Level/Enemies/Goblin#" + std::to_string(i), uint64_t(frame) * 31 + uint64_t(i));
    return digest;
}

// Memory a hash list keeps over a long replay when it streams (Keep::Nothing, what --replay does) and
// when it keeps everything: allocated bytes after the run, less those before it.
void HashList(benchmark::State& state, ReplayHashWriter::Keep keep) {
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::ostream discard(nullptr);
        const size_t before = AllocatedBytes();
        {
            ReplayHashWriter writer(discard, "bench", keep);
            for (int frame = 0; frame < frames; ++frame)
                writer.Frame(SampleDigest(frame));
            writer.Finish();
            state.counters["kept_KiB"] = double(AllocatedBytes() - before) / 1024.0;
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void BM_HashListStreamed(benchmark::State& state) { HashList(state, ReplayHashWriter::Keep::Nothing); }
void BM_HashListKept(benchmark::State& state) { HashList(state, ReplayHashWriter::Keep::Everything); }
BENCHMARK(BM_HashListStreamed)->Arg(10'000)->Arg(200'000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HashListKept)->Arg(10'000)->Arg(200'000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
