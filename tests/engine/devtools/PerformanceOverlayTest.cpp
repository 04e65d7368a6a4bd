/*
 * Steps a world holding a performance overlay and compares what it reports with known inputs: the
 * virtual clock's frame length, what the fixture's device was made to draw, and a handful of
 * objects and sounds. Each reading is checked after a Step, so a Render has to come before the
 * Step that should report it. The fixture keeps the world and a pointer to the current device,
 * which the render test swaps halfway through.
 */
#include "engine/devtools/PerformanceOverlay.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Color.h"
#include "engine/devtools/DevToolsSystem.h"
#include "engine/render/Camera.h"
#include "tests/engine/devtools/DevToolsFixture.h"

#include <cmath>

namespace engine {
namespace {

using volleytest::DevToolsTest;

TEST_F(DevToolsTest, FrameTimeIsTheWorldsUnscaledDelta) {
    PerformanceOverlay& overlay = world_.Add<PerformanceOverlay>("Performance");
    overlay.HistoryFrames = 20;
    struct Case {
        int targetFrameRate;
        float timeScale;
    };
    for (const Case c : {Case{30, 0.25f}, Case{60, 1.f}, Case{20, 0.f}}) {
        world_.GetTime().targetFrameRate = c.targetFrameRate; // the virtual clock's frame length
        world_.GetTime().timeScale = c.timeScale;
        // Stepping exactly HistoryFrames frames replaces the previous case's frames, while the
        // size stays at 20 even after 60 frames in total.
        world_.Step(overlay.HistoryFrames);
        const PerformanceReadings& r = overlay.Readings();
        EXPECT_NEAR(r.frameSeconds, 1.f / static_cast<float>(c.targetFrameRate), 1e-6f)
            << "slow motion and pause do not stretch the frame time";
        EXPECT_NEAR(r.framesPerSecond, static_cast<float>(c.targetFrameRate), 0.01f);
        EXPECT_EQ(overlay.History().Size(), 20u);
    }
}

TEST_F(DevToolsTest, RenderReadingsComeFromTheDeviceWithoutTheToolsOwnDraws) {
    PerformanceOverlay& overlay = world_.Add<PerformanceOverlay>("Performance");
    world_.Add<Camera>("Camera");
    world_.Service<RenderSystem>().AddDebugLine({0, 0, 0}, {1, 1, 1}, Color::White(), 100.f);
    world_.Step(1);
    EXPECT_FALSE(overlay.Readings().drawn) << "headless frames draw nothing";

    // The reading is an average per rendered frame: three renders before one step submit three
    // lines and six vertices, yet still read as 1 and 2.
    for (int frames : {1, 3}) {
        for (int i = 0; i < frames; ++i)
            Render();
        world_.Step(1);
        const PerformanceReadings& r = overlay.Readings();
        EXPECT_TRUE(r.drawn);
        EXPECT_EQ(r.drawCalls, 1) << "the debug line, per frame, over " << frames << " frames";
        EXPECT_EQ(r.vertices, 2);
    }
    EXPECT_GT(world_.Service<DevToolsSystem>().OwnDrawCalls(), 0) << "the overlay itself was drawn";

    world_.Step(1);
    EXPECT_FALSE(overlay.Readings().drawn);

    // A new device counts from zero; the readings start again rather than going negative.
    auto fresh = std::make_unique<volleytest::RecordingDevice>();
    // The raw pointer is taken before the move, because fresh is null afterwards.
    device_ = fresh.get();
    world_.Service<RenderSystem>().SetDevice(std::move(fresh));
    world_.Step(1);
    Render();
    world_.Step(1);
    EXPECT_GE(overlay.Readings().drawCalls, 0);
}

TEST_F(DevToolsTest, ObjectsSoundsAndMemoryComeFromTheWorld) {
    PerformanceOverlay& overlay = world_.Add<PerformanceOverlay>("Performance");
    SceneObject& parent = world_.CreateObject("Parent");
    world_.CreateObject("Hidden child", &parent).SetActive(false);
    AudioSamples samples;
    samples.frequency = 44100;
    samples.channels = 1;
    // One second of mono sound, so both voices are still playing when the single step takes the
    // readings.
    samples.data.assign(44100, 0.1f);
    const std::shared_ptr<AudioClip> clip = AudioClip::FromSamples("tone", samples);
    AudioSource& playing = world_.Add<AudioSource>("Music");
    playing.SetClip(clip);
    playing.Play();
    playing.PlayOneShot(clip);
    world_.Add<AudioSource>("Silent").SetPlayOnAwake(false);
    world_.Step(1);

    const PerformanceReadings& r = overlay.Readings();
    EXPECT_EQ(r.objects, 5) << "the overlay's own, the parent, its inactive child and two sources";
    EXPECT_EQ(r.playingSources, 1);
    EXPECT_EQ(r.voices, 2) << "the clip and a one-shot";
    ASSERT_TRUE(r.residentBytes);
    // One MiB is just a plausible lower bound, as the real figure varies from run to run.
    EXPECT_GT(*r.residentBytes, 1 << 20);

    playing.Stop();
    world_.Step(1);
    EXPECT_EQ(overlay.Readings().playingSources, 0);
}

} // namespace
} // namespace engine
