// The glyph atlas over a run the way a capture draws it: the bot plays thirteen levels of the game
// scene on a phone-sized screen, every frame drawn to the Null device, and for each level the bench
// counts the glyphs rasterised (misses), the atlas started afresh (clears) and what a device holding
// the atlas as a texture uploads (calls and texels). In a steady game the first level fills the atlas
// with what the interface shows and the later levels add next to nothing.
#include "engine/platform/TestWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Font.h"
#include "src/autoplay/AutoplayBot.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

using namespace engine;

namespace {

constexpr int kLevels = 13;

struct AtlasCounts {
    uint64_t misses = 0, clears = 0;
    int64_t uploads = 0, texels = 0;
};

AtlasCounts Read(const Font& font, const RenderStats& stats) {
    return {font.Misses(), font.Clears(), stats.atlasUploads, stats.atlasTexelsUploaded};
}

void BM_GlyphAtlasOverThirteenLevels(benchmark::State& state) {
    AtlasCounts firstLevel, later;
    for (auto _ : state) {
        TestWorld world{TestWorldOptions{.renderFrames = true}};
        world.Input().SetScreenSize({1080, 1920});
        world.Input().SetDpi(400);
        world.LoadScene("scenes/game");
        auto& bot = world.CreateObject("Autoplay").AddComponent<volley::AutoplayBot>();
        bot.Levels = kLevels;
        bot.Output = [](const std::string&) {};
        const std::shared_ptr<Font> font = Font::Default();
        if (!font)
            throw std::runtime_error("no font");
        RenderSystem& render = world.Service<RenderSystem>();
        AtlasCounts levelStart = Read(*font, render.Device().Stats());
        size_t done = 0;
        const int64_t cap = int64_t(kLevels) * (bot.FrameCap + 600);
        for (int64_t frame = 0; frame < cap && !bot.Finished() && done < size_t(kLevels); ++frame) {
            world.Frame();
            if (bot.Results().size() == done)
                continue;
            done = bot.Results().size();
            const AtlasCounts now = Read(*font, render.Device().Stats());
            const AtlasCounts level{now.misses - levelStart.misses, now.clears - levelStart.clears,
                                    now.uploads - levelStart.uploads, now.texels - levelStart.texels};
            std::printf("level %2zu: %5llu misses  %llu clears  %4lld uploads  %9lld texels\n", done,
                        static_cast<unsigned long long>(level.misses),
                        static_cast<unsigned long long>(level.clears), static_cast<long long>(level.uploads),
                        static_cast<long long>(level.texels));
            AtlasCounts& into = done == 1 ? firstLevel : later;
            into.misses += level.misses;
            into.clears += level.clears;
            into.uploads += level.uploads;
            into.texels += level.texels;
            levelStart = now;
        }
        if (done < size_t(kLevels))
            state.SkipWithError("the bot did not finish its levels");
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["first_level_misses"] = static_cast<double>(firstLevel.misses) / runs;
    state.counters["first_level_clears"] = static_cast<double>(firstLevel.clears) / runs;
    state.counters["later_misses"] = static_cast<double>(later.misses) / runs;
    state.counters["later_clears"] = static_cast<double>(later.clears) / runs;
    state.counters["later_uploads"] = static_cast<double>(later.uploads) / runs;
    state.counters["later_texels"] = static_cast<double>(later.texels) / runs;
}
BENCHMARK(BM_GlyphAtlasOverThirteenLevels)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
