/*
 * Plays one main clip and any number of overlapping one-shots, each as a voice on the
 * AudioSystem's device. The source keeps its own list of voices and judges their end by the
 * system's clock and the clip length, without asking the device. Advance drops ended voices and
 * also sends on volume, mute and loop values that changed without their setters, by comparing them
 * with the last pushed ones.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
AudioSystem& System() {
    return World::Current().Service<AudioSystem>();
}
} // namespace

// Volume 0.5 and scale 0.8 give 0.4. The scale has no upper limit, so a one-shot may exceed the
// source's volume.
float AudioSource::Gain(const Voice& voice) const {
    return mute_ ? 0.f : volume_ * voice.scale;
}

// Setting the same clip leaves it playing. Another clip stops the main voice but not the
// one-shots, and waits for Play.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_)
        return;
    StopMain();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    // NaN would pass through std::clamp unchanged, so non-finite volumes become 0.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    PushGains();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    PushGains();
}

void AudioSource::SetLoop(bool loop) {
    if (loop_ == loop)
        return;
    const double now = World::CurrentOrNull() ? System().Now() : 0.0;
    for (Voice& v : voices_)
        if (v.main) {
            // The pass under way keeps its place: the voice is treated as started at this pass's start.
            const double length = std::max(1e-9, static_cast<double>(v.clip->Length()));
            // Started at 10 with a length of 2, at 15 the voice has done floor(5 / 2) = 2 passes,
            // so start becomes 14. With looping off it then ends at 16; with the old start Advance
            // would drop it at once.
            v.start += std::floor((now - v.start) / length) * length;
            System().Device().SetLoop(v.id, loop);
        }
    loop_ = pushedLoop_ = loop;
}

void AudioSource::PushGains() {
    // Recorded even with no voice playing, because StartVoice computes its gain from the current
    // values.
    pushedVolume_ = volume_;
    pushedMute_ = mute_;
    if (voices_.empty())
        return;
    AudioDevice& device = System().Device();
    for (const Voice& v : voices_)
        device.SetGain(v.id, Gain(v));
}

void AudioSource::StartVoice(const std::shared_ptr<AudioClip>& clip, float scale, bool main) {
    AudioSystem& system = System();
    Voice v;
    v.id = system.NewVoice();
    v.clip = clip;
    v.scale = scale;
    v.start = system.Now();
    v.main = main;
    AudioVoiceStart start;
    start.voice = v.id;
    start.samples = clip->Samples();
    start.clip = clip->Path().empty() ? clip->Name() : clip->Path();
    start.source = Owner().Name();
    start.gain = Gain(v);
    start.loop = main && loop_;
    system.Device().Play(start);
    voices_.push_back(std::move(v));
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source", this);
        return;
    }
    // Comes before the clip check, so Play with no clip or an empty one still silences the
    // previous main voice.
    StopMain();
    if (!clip_ || clip_->Frames() == 0)
        return;
    StartVoice(clip_, 1.f, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale) {
    if (!clip) {
        Log::Warning("PlayOneShot was given no clip", this);
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("Cannot play a disabled audio source", this);
        return;
    }
    if (clip->Frames() == 0)
        return;
    // A negative or non-finite scale becomes 0: the voice starts, silent, and still counts as
    // playing.
    StartVoice(clip, std::isfinite(volumeScale) ? std::max(0.f, volumeScale) : 0.f, false);
}

// Play stops the old main voice before starting another, so there is at most one to find.
void AudioSource::StopMain() {
    auto main = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; });
    if (main == voices_.end())
        return;
    System().Device().Stop(main->id);
    voices_.erase(main);
}

void AudioSource::Stop() {
    if (voices_.empty())
        return;
    AudioDevice& device = System().Device();
    for (const Voice& v : voices_)
        device.Stop(v.id);
    voices_.clear();
}

bool AudioSource::IsPlayingClip() const {
    return std::any_of(voices_.begin(), voices_.end(), [](const Voice& v) { return v.main; });
}

size_t AudioSource::PlayingOneShots() const {
    return static_cast<size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.main; }));
}

void AudioSource::Advance(double now) {
    volume_ = std::isfinite(volume_) ? std::clamp(volume_, 0.f, 1.f) : 0.f;
    if (volume_ != pushedVolume_ || mute_ != pushedMute_)
        PushGains();
    if (loop_ != pushedLoop_) {
        // SetLoop returns early when the value is unchanged, so the last pushed value is put back
        // first to make the call take effect.
        const bool wanted = loop_;
        loop_ = pushedLoop_;
        SetLoop(wanted);
    }
    // A one-shot of 1.5 seconds started at 10 goes once the clock reaches 11.5; a looping main
    // voice stays. This follows the loop update so that it tests the new setting.
    std::erase_if(voices_, [&](const Voice& v) {
        return !(v.main && loop_) && now - v.start >= static_cast<double>(v.clip->Length());
    });
}

void AudioSource::OnEnable() {
    JoinService<AudioSystem>(*this);
    // Play below starts with the current values, so they are marked as pushed and the next Advance
    // does not send them again.
    pushedVolume_ = volume_;
    pushedMute_ = mute_;
    pushedLoop_ = loop_;
    if (playOnAwake_ && clip_)
        Play();
}

void AudioSource::OnDisable() {
    Stop();
    LeaveService<AudioSystem>(*this);
}

void AudioSource::Reflect(Fields& f) {
    f("Clip", clip_);
    f("Volume", volume_);
    f("Mute", mute_);
    f("Loop", loop_);
    f("PlayOnAwake", playOnAwake_);
}

ENGINE_COMPONENT(AudioSource);

} // namespace engine
