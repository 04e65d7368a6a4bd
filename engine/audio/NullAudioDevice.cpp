/*
 * Logs each device call, then passes it to a mixer that Update drives by the frame's time instead
 * of an audio callback.
 */
#include "engine/audio/NullAudioDevice.h"

#include "engine/core/World.h"

namespace engine {

NullAudioDevice::NullAudioDevice(int frequency, int channels) : mixer_(frequency, channels) {}

// The returned reference lets the caller fill in the fields of its kind. It holds only until the
// next Record, which may move or erase events.
AudioDeviceEvent& NullAudioDevice::Record(AudioDeviceEvent::Kind kind, VoiceId voice) {
    // At 1024 events the oldest 512 go in one step, so the shift of the remaining ones is paid
    // once per 512 calls and not on each.
    if (events_.size() >= kMaxEvents)
        events_.erase(events_.begin(), events_.begin() + kMaxEvents / 2);
    AudioDeviceEvent& e = events_.emplace_back();
    e.kind = kind;
    e.voice = voice;
    if (const World* world = World::CurrentOrNull()) {
        e.time = world->GetTime().realtime;
        e.frame = world->GetTime().frameCount;
    }
    return e;
}

void NullAudioDevice::Play(const AudioVoiceStart& start) {
    AudioDeviceEvent& e = Record(AudioDeviceEvent::Kind::Play, start.voice);
    e.clip = start.clip;
    e.source = start.source;
    e.gain = start.gain;
    e.loop = start.loop;
    mixer_.Play(start.voice, start.samples, start.gain, start.loop);
}

void NullAudioDevice::SetGain(VoiceId voice, float gain) {
    Record(AudioDeviceEvent::Kind::SetGain, voice).gain = gain;
    mixer_.SetGain(voice, gain);
}

void NullAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Record(AudioDeviceEvent::Kind::SetLoop, voice).loop = loop;
    mixer_.SetLoop(voice, loop);
}

void NullAudioDevice::Stop(VoiceId voice) {
    Record(AudioDeviceEvent::Kind::Stop, voice);
    mixer_.Stop(voice);
}

void NullAudioDevice::StopAll() {
    Record(AudioDeviceEvent::Kind::StopAll, 0);
    mixer_.StopAll();
}

std::vector<AudioDeviceEvent> NullAudioDevice::Played() const {
    std::vector<AudioDeviceEvent> out;
    for (const AudioDeviceEvent& e : events_)
        if (e.kind == AudioDeviceEvent::Kind::Play)
            out.push_back(e);
    return out;
}

void NullAudioDevice::Update(float unscaledDeltaTime) {
    // At 44100 Hz an update of 0.0125 s is worth 551.25 frames: 551 are mixed and 0.25 is kept, so
    // four such updates give 2205 frames, not 2204.
    pendingFrames_ += static_cast<double>(unscaledDeltaTime) * mixer_.Frequency();
    const int frames = static_cast<int>(pendingFrames_);
    pendingFrames_ -= frames;
    output_.resize(static_cast<size_t>(frames) * mixer_.Channels());
    mixer_.Mix(output_.data(), frames);
    mixer_.RemoveFinished();
}

} // namespace engine
