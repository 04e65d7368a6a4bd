/*
 * Plays clips through an AudioSource in a small test world and checks what reaches the audio
 * device. A test drives source_, advances world_ by whole frames, then reads device_ in two ways:
 * the last mixed sample through Level(), and the recorded Play, Stop and SetGain events. Constant
 * clips hold one level, so at the moderate sums used here a mixed sample is simply level times
 * gain added up over the voices. Events can be read straight after a call, while a changed level
 * needs a Step first. The mixer test at the end needs no world and feeds AudioMixer directly.
 */
#include "engine/audio/AudioSource.h"

#include "AudioTestClips.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/TestWorld.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using volleytest::ConstantClip;
using volleytest::Peak;
using Kind = AudioDeviceEvent::Kind;

// A source on its own object with a Null device listening; each frame is 1/60 s.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() {
        source_ = &world_.Add<AudioSource>("Speaker");
        device_ = world_.Service<AudioSystem>().DeviceAs<NullAudioDevice>();
    }

    // What the device played during the last frame; every sample of a constant clip's output.
    float Level() const { return device_->LastOutput().empty() ? 0.f : device_->LastOutput().back(); }

    TestWorld world_;
    // Both pointers are borrowed from world_, which must outlive any use of them; nothing here
    // deletes them.
    AudioSource* source_ = nullptr;
    NullAudioDevice* device_ = nullptr;
};

TEST_F(AudioSourceTest, PlayOneShotLayersOverTheClipAtVolumeTimesScale) {
    ASSERT_NE(device_, nullptr) << "tests run on the Null device";
    source_->SetClip(ConstantClip("bed", 0.2f, 1.f));
    source_->SetVolume(0.5f);
    source_->Play();
    source_->PlayOneShot(ConstantClip("hit", 0.4f, 0.25f), 0.5f);
    source_->PlayOneShot(ConstantClip("hit2", 0.4f, 0.25f));
    world_.Step(1);
    // 0.2 × 0.5 + 0.4 × 0.5 × 0.5 + 0.4 × 0.5
    EXPECT_NEAR(Level(), 0.1f + 0.1f + 0.2f, 1e-4f);
    // The clip set with SetClip is not counted here, although the device sees three voices.
    EXPECT_EQ(source_->PlayingOneShots(), 2u);
    const std::vector<AudioDeviceEvent> played = device_->Played();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].clip, "bed");
    EXPECT_EQ(played[1].clip, "hit");
    // The recorded gain is the source volume times the scale of the call, 0.5 × 0.5; the clip's
    // own level of 0.4 is not part of it.
    EXPECT_FLOAT_EQ(played[1].gain, 0.25f);
    EXPECT_EQ(played[1].source, "Speaker");
    EXPECT_NE(played[0].voice, played[1].voice);

    // The one-shots end after their 0.25 s, the clip goes on alone and is not restarted by them.
    world_.Step(15);
    EXPECT_EQ(source_->PlayingOneShots(), 0u);
    EXPECT_TRUE(source_->IsPlayingClip());
    EXPECT_NEAR(Level(), 0.1f, 1e-4f);
    // 1 + 15 + 45 frames make 61, or about 1.017 s, just past the clip's length. The 16 frames
    // before were 0.267 s, just past the one-shots' 0.25 s.
    world_.Step(45);
    EXPECT_FALSE(source_->IsPlaying()) << "a 1 s clip without loop ends after 1 s";
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyToWhatIsAlreadyPlaying) {
    source_->SetClip(ConstantClip("bed", 0.5f, 2.f));
    source_->Play();
    source_->PlayOneShot(ConstantClip("shot", 0.25f, 2.f));
    world_.Step(2);
    EXPECT_NEAR(Level(), 0.75f, 1e-4f);
    source_->SetMute(true);
    world_.Step(2);
    EXPECT_NEAR(Level(), 0.f, 1e-6f) << "the mute ramp is a few milliseconds, well inside a frame";
    EXPECT_TRUE(source_->IsPlaying()) << "a muted source keeps its place";
    // Started while muted so that the sum after unmuting shows whether a voice that began at gain
    // 0 is raised along with the older ones.
    source_->PlayOneShot(ConstantClip("while muted", 0.25f, 1.f));
    EXPECT_FLOAT_EQ(device_->Played().back().gain, 0.f) << "muted one-shots still play, silently";
    source_->SetMute(false);
    // Volume is capped at 1, so 2 reads back as 1.
    source_->SetVolume(2.f);
    EXPECT_FLOAT_EQ(source_->Volume(), 1.f);
    source_->SetVolume(0.5f);
    world_.Step(1);
    // All three voices are still running: the 2 s bed and shot, and the 1 s clip started under
    // mute. Their levels add up to 1, halved by the volume.
    EXPECT_NEAR(Level(), (0.5f + 0.25f + 0.25f) * 0.5f, 1e-4f);
}

TEST_F(AudioSourceTest, LoopRepeatsUntilStoppedAndTurningItOffFinishesThePass) {
    source_->SetClip(ConstantClip("loop", 0.3f, 0.5f));
    source_->SetLoop(true);
    source_->Play();
    world_.Step(90); // three passes
    EXPECT_TRUE(source_->IsPlaying());
    EXPECT_NEAR(Level(), 0.3f, 1e-4f);
    world_.Step(6); // 0.1 s into the fourth pass
    source_->SetLoop(false);
    // 96 + 20 frames are 1.933 s, still inside the fourth pass, which ends at 2 s. The 5 frames
    // after that reach 2.017 s, so the clip must have ended by then.
    world_.Step(20);
    EXPECT_TRUE(source_->IsPlaying());
    world_.Step(5);
    EXPECT_FALSE(source_->IsPlaying()) << "ends at the end of the pass under way, 0.4 s after";
    world_.Step(1);
    EXPECT_NEAR(Level(), 0.f, 1e-6f);

    source_->SetLoop(true);
    source_->Play();
    source_->PlayOneShot(ConstantClip("shot", 0.2f, 5.f));
    world_.Step(3);
    source_->Stop();
    EXPECT_FALSE(source_->IsPlaying()) << "Stop ends the clip and the one-shots";
    // The source reports the stop at once, but the voices are checked after a further frame, in
    // which the device mixes silence and lets them go.
    world_.Step(1);
    EXPECT_NEAR(Level(), 0.f, 1e-6f);
    EXPECT_EQ(device_->Mixer().VoiceCount(), 0u) << "the device released the stopped voices";
}

TEST_F(AudioSourceTest, PlayRestartsTheClipAndSoundIgnoresTimeScale) {
    source_->SetClip(ConstantClip("bed", 0.3f, 0.5f));
    source_->Play();
    world_.Step(20);
    source_->Play();
    // 40 frames in all are 0.67 s, longer than the 0.5 s clip, so it can still be playing only if
    // the second Play began it anew.
    world_.Step(20);
    EXPECT_TRUE(source_->IsPlaying()) << "restarted 0.33 s ago";
    EXPECT_EQ(device_->Played().size(), 2u);
    // The full event order is Play, Stop, Play; Played() holds just the two Play events.
    EXPECT_EQ(device_->Events()[1].kind, Kind::Stop) << "the first playing was stopped before the restart";

    Time::SetTimeScale(0.f);
    // 10 more frames bring the restarted clip to 30 frames, exactly its 0.5 s. Had the sound
    // followed the time scale, it would still stand at 0.33 s.
    world_.Step(10);
    EXPECT_FALSE(source_->IsPlaying()) << "a paused game does not pause its sound";
    // The time scale is set through a static call, not on this world, so it is put back for
    // whatever runs next.
    Time::SetTimeScale(1.f);
}

TEST_F(AudioSourceTest, DeviceRecordsWhenEachCallWasMade) {
    source_->SetClip(ConstantClip("bed", 0.3f, 5.f));
    // Three idle frames first, so that the recorded frame and time cannot pass by merely being
    // zero.
    world_.Step(3);
    source_->Play();
    world_.Step(2);
    source_->SetVolume(0.25f);
    source_->Stop();
    const std::vector<AudioDeviceEvent>& events = device_->Events();
    // SetClip leaves no event of its own, and the volume change gives a single SetGain because one
    // voice is playing.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Play);
    EXPECT_EQ(events[0].frame, 3);
    EXPECT_NEAR(events[0].time, 3.0 / 60.0, 1e-9);
    EXPECT_EQ(events[1].kind, Kind::SetGain);
    EXPECT_FLOAT_EQ(events[1].gain, 0.25f);
    EXPECT_EQ(events[2].kind, Kind::Stop);
    EXPECT_EQ(events[2].voice, events[0].voice);
    EXPECT_NEAR(events[2].time, 5.0 / 60.0, 1e-9);
}

TEST_F(AudioSourceTest, DisablingStopsAndADisabledSourceRefusesToPlay) {
    source_->SetClip(ConstantClip("bed", 0.3f, 5.f));
    source_->Play();
    source_->SetEnabled(false);
    EXPECT_FALSE(source_->IsPlaying());
    // The capture starts after the source is disabled, so the count covers just the two refused
    // one-shots: one with a clip, one with null.
    LogCapture log;
    source_->PlayOneShot(ConstantClip("shot", 0.3f, 1.f));
    source_->PlayOneShot(nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("disabled"));
    world_.Step(1);
    EXPECT_NEAR(Level(), 0.f, 1e-6f);

    // Setting the flag on a disabled source starts nothing yet; enabling it does, with no call to
    // Play.
    source_->SetPlayOnAwake(true);
    source_->SetEnabled(true);
    EXPECT_TRUE(source_->IsPlayingClip()) << "plays on awake when enabled again";
}

TEST(AudioMixerTest, ResamplesMonoToStereoAndBendsOverloadsInsteadOfClipping) {
    AudioMixer mixer(44100, 2);
    AudioSamples s;
    s.frequency = 22050;
    s.channels = 1;
    s.data = {0.f, 0.5f, 0.5f, 0.5f};
    mixer.Play(1, std::make_shared<const AudioSamples>(s), 1.f, false);
    // Output is interleaved, left then right: out[2] and out[3] are frame 1, and out[19] is the
    // right channel of frame 9. At half rate the four source frames fill output frames 0 to 7.
    std::vector<float> out(2 * 10);
    mixer.Mix(out.data(), 10);
    // Half-rate source: every other output frame lies halfway between two source frames.
    EXPECT_FLOAT_EQ(out[0], 0.f);
    EXPECT_FLOAT_EQ(out[2], 0.25f);
    EXPECT_FLOAT_EQ(out[3], 0.25f) << "mono goes to both channels";
    EXPECT_FLOAT_EQ(out[4], 0.5f);
    EXPECT_FLOAT_EQ(out[19], 0.f) << "silence after the clip's four frames";
    // A voice that has run out stays in the mixer until this call, which returns how many it
    // dropped. Id 1 is then free to be used again below.
    EXPECT_EQ(mixer.RemoveFinished(), 1u);

    AudioSamples loud;
    loud.frequency = 44100;
    loud.channels = 1;
    loud.data.assign(100, 0.9f);
    auto shared = std::make_shared<const AudioSamples>(loud);
    // Four voices share one sample buffer and add up to 3.6. The mixer must bring that below 1
    // while keeping it loud, hence the narrow band from 0.95 to 1.
    for (VoiceId id = 1; id <= 4; ++id)
        mixer.Play(id, shared, 1.f, false);
    mixer.Mix(out.data(), 10);
    EXPECT_LT(Peak(out), 1.f);
    EXPECT_GT(Peak(out), 0.95f) << "four voices at 0.9 are loud, not wrapped";
}

} // namespace
} // namespace engine
