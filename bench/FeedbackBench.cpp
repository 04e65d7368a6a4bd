// What a refused feedback request costs: a haptic inside its cooldown, and a one-shot refused by the
// global interval or by the per-clip list. Physics contacts may ask for both every step, so a refusal
// has to stay at a clock read and a comparison or one short list search. And the memory the feedback
// demo scene keeps over a long headless run.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSamples.h"
#include "engine/core/World.h"
#include "engine/platform/TestWorld.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using arcade::AudioManager;
using arcade::HapticManager;

// A content directory with one scene: the two audio channels, the audio manager with the given
// intervals, and the haptic manager.
class FeedbackContent {
public:
    FeedbackContent(float allInterval, float oneInterval) {
        char pattern[] = "/tmp/volley-feedback-bench-XXXXXX";
        root_ = ::mkdtemp(pattern);
        std::filesystem::create_directories(root_ / "content/scenes");
        std::ofstream(root_ / "content/scenes/feedback.json")
            << R"({"objects": [
                {"name": "Music", "components": [{"type": "AudioSource"}]},
                {"name": "SFX", "components": [{"type": "AudioSource", "PlayOnAwake": false}]},
                {"name": "Managers", "components": [
                    {"type": "HapticManager", "MinTimeBetweenHaptic": 1000},
                    {"type": "AudioManager", "MusicAudioSource": {"ref": "Music#AudioSource"},
                     "SfxAudioSource": {"ref": "SFX#AudioSource"},
                     "AllAudioMinTimeBetweenPlayback": )"
            << allInterval << R"(, "OneAudioMinTimeBetweenPlayback": )" << oneInterval << "}]}]}";
    }
    ~FeedbackContent() { std::filesystem::remove_all(root_); }
    std::filesystem::path Dir() const { return root_ / "content"; }

private:
    std::filesystem::path root_;
};

std::shared_ptr<engine::AudioClip> Clip(int i) {
    engine::AudioSamples samples;
    samples.frequency = 8000;
    samples.channels = 1;
    samples.data.assign(800, 0.1f);
    return engine::AudioClip::FromSamples("clip " + std::to_string(i), std::move(samples));
}

void BM_VibrateInsideTheCooldown(benchmark::State& state) {
    FeedbackContent content(0.f, 0.f);
    engine::TestWorld world{engine::TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/feedback");
    HapticManager& haptics = *HapticManager::Instance();
    haptics.Vibrate(engine::HapticTypes::RigidImpact);
    for (auto _ : state)
        haptics.Vibrate(engine::HapticTypes::RigidImpact);
}
BENCHMARK(BM_VibrateInsideTheCooldown);

void BM_OneShotRefusedByTheGlobalInterval(benchmark::State& state) {
    FeedbackContent content(1000.f, 0.f);
    engine::TestWorld world{engine::TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/feedback");
    AudioManager& audio = *AudioManager::Instance();
    const auto clip = Clip(0);
    for (auto _ : state)
        audio.PlayOneShot(clip, AudioManager::AudioType::SFX, 1.f);
}
BENCHMARK(BM_OneShotRefusedByTheGlobalInterval);

// The clip asked for is the last of `range(0)` clips still inside their per-clip interval.
void BM_OneShotRefusedByTheRecentClips(benchmark::State& state) {
    FeedbackContent content(0.f, 1000.f);
    engine::TestWorld world{engine::TestWorldOptions{content.Dir()}};
    world.LoadScene("scenes/feedback");
    AudioManager& audio = *AudioManager::Instance();
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    for (int i = 0; i < state.range(0); ++i) {
        clips.push_back(Clip(i));
        audio.PlayOneShot(clips.back(), AudioManager::AudioType::SFX, 1.f);
    }
    const auto& asked = clips.back();
    for (auto _ : state)
        audio.PlayOneShot(asked, AudioManager::AudioType::SFX, 1.f);
}
BENCHMARK(BM_OneShotRefusedByTheRecentClips)->Arg(1)->Arg(11)->Arg(64);

// The feedback demo scene (shots, throws, sounds and haptics every few frames) on the headless Null
// devices: heap in use after 100,000 frames (the devices' record windows are full by then) and after
// 200,000, and the growth per 1,000 frames between.
// Heap in use, large (mapped) blocks included: the record vectors are that large.
double HeapBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

void BM_FeedbackSceneMemory(benchmark::State& state) {
    for (auto _ : state) {
        engine::TestWorld world;
        world.LoadScene("scenes/feedback");
        world.Step(100000);
        const double early = HeapBytes();
        world.Step(100000);
        const double late = HeapBytes();
        state.counters["allocated_after_100000_KiB"] = early / 1024.0;
        state.counters["allocated_after_200000_KiB"] = late / 1024.0;
        state.counters["allocated_growth_per_1000_frames_B"] = (late - early) / 100.0;
    }
}
BENCHMARK(BM_FeedbackSceneMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
