// The whole game headless, played by the autoplay bot through the pointer as `volley --headless
// --autoplay` plays it: the game scene, its managers, level generation, the interface and feedback, on
// the virtual clock with nothing drawn. One benchmark gives the speed over the twelve level templates
// (simulated seconds per wall second, and frames per second); the other plays a hundred levels, the
// level selector choosing among the templates after the first ones, and reads the resident set and
// the heap in use after the tenth and the hundredth, so growth per level shows.
#include "engine/core/Time.h"
#include "engine/devtools/ResidentMemory.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "src/autoplay/AutoplayBot.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <sqlite3.h>
#include <stdexcept>

using namespace engine;

namespace {

struct BotRun {
    TestWorld world;
    volley::AutoplayBot* bot = nullptr;

    explicit BotRun(int levels) {
        world.Input().SetScreenSize({1080, 1920});
        world.Input().SetDpi(400);
        world.Service<RenderSystem>().SetPictureless(true); // as `volley --headless` runs
        world.LoadScene("scenes/game");
        bot = &world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
        bot->Levels = levels;
        bot->Output = [](const std::string&) {};
    }

    // Plays until `levels` levels are complete, calling `onLevel` with each new count.
    void PlayTo(size_t levels, const std::function<void(size_t)>& onLevel = {}) {
        const int64_t cap = static_cast<int64_t>(levels) * (bot->FrameCap + 600);
        size_t seen = bot->Results().size();
        for (int64_t frame = 0; frame < cap && !bot->Finished() && bot->Results().size() < levels; ++frame) {
            world.Frame();
            if (onLevel && bot->Results().size() != seen)
                onLevel(seen = bot->Results().size());
        }
        if (bot->Results().size() < levels)
            throw std::runtime_error("the bot completed only " + std::to_string(bot->Results().size()) +
                                     " levels");
    }
};

void BM_AutoplayTwelveLevels(benchmark::State& state) {
    constexpr int kLevels = 12;
    double simulated = 0, wall = 0, frames = 0, won = 0;
    for (auto _ : state) {
        BotRun run(kLevels);
        const auto start = std::chrono::steady_clock::now();
        run.PlayTo(kLevels);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        wall += seconds;
        simulated += run.world.GetTime().unscaledTime;
        frames += run.world.GetTime().frameCount;
        for (const auto& result : run.bot->Results())
            won += result.won ? 1 : 0;
        if (run.bot->ExitStatus() != 0)
            state.SkipWithError("the bot's run failed: a level over its frame cap or an error logged");
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["sim_s_per_wall_s"] = simulated / wall;
    state.counters["fps"] = frames / wall;
    state.counters["sim_s"] = simulated / iterations;
    state.counters["frames"] = frames / iterations;
    state.counters["won"] = won / iterations;
}
BENCHMARK(BM_AutoplayTwelveLevels)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kSecond);

// Bytes the allocator has handed out and not had back: small blocks and mapped ones.
double HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

constexpr double kMiB = 1024.0 * 1024.0;

void BM_AutoplayMemoryHundredLevels(benchmark::State& state) {
    constexpr size_t kEarly = 10, kLate = 100;
    double rss[2] = {0, 0}, heap[2] = {0, 0};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        BotRun run(kLate);
        run.PlayTo(kLate, [&](size_t levels) {
            if (levels % kEarly != 0)
                return;
            const double resident = static_cast<double>(ResidentMemory::Read().value_or(0));
            const double inUse = HeapInUse();
            // The curve between the two readings, and a sign of life on a long run.
            std::fprintf(stderr, "after %3zu levels: resident %.1f MiB, heap %.1f MiB (SQLite's %.2f MiB)\n",
                         levels, resident / kMiB, inUse / kMiB,
                         static_cast<double>(sqlite3_memory_used()) / kMiB);
            if (levels == kEarly || levels == kLate) {
                rss[levels == kEarly ? 0 : 1] = resident;
                heap[levels == kEarly ? 0 : 1] = inUse;
            }
        });
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["rss_10_MiB"] = rss[0] / kMiB;
    state.counters["rss_100_MiB"] = rss[1] / kMiB;
    state.counters["heap_10_MiB"] = heap[0] / kMiB;
    state.counters["heap_100_MiB"] = heap[1] / kMiB;
    state.counters["heap_KiB_per_level"] = (heap[1] - heap[0]) / 1024.0 / (kLate - kEarly);
    state.counters["rss_KiB_per_level"] = (rss[1] - rss[0]) / 1024.0 / (kLate - kEarly);
}
BENCHMARK(BM_AutoplayMemoryHundredLevels)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
