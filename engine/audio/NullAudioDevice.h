#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <string>
#include <vector>

namespace engine {

// One call the game made on the device, stamped with the World's clock when it was made.
struct AudioDeviceEvent {
    enum class Kind { Play, SetGain, SetLoop, Stop, StopAll };
    Kind kind = Kind::Play;
    VoiceId voice = 0;
    std::string clip;   // Play only
    std::string source; // Play only
    float gain = 0.f;   // Play and SetGain
    bool loop = false;  // Play and SetLoop
    double time = 0.0;  // real seconds since the World started
    int frame = 0;
};

// The device of headless runs and tests: it plays nothing but records every call, and mixes each frame
// with the same mixer as the SDL device, so a test can listen to what a real device would have played
// during the last frame. The record keeps the latest kMaxEvents calls (minutes of play; a test reads a
// few), so that a long headless run stays flat instead of growing for hours toward a cap of megabytes.
class NullAudioDevice final : public AudioDevice {
public:
    explicit NullAudioDevice(int frequency = 44100, int channels = 2);

    void Play(const AudioVoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;

    const std::vector<AudioDeviceEvent>& Events() const { return events_; }
    // The Play events only, in order: what was played and when.
    std::vector<AudioDeviceEvent> Played() const;
    void ClearEvents() { events_.clear(); }

    // Mixes the frame's share of output (carrying the fraction of a sample frame over to the next).
    void Update(float unscaledDeltaTime) override;
    // Interleaved samples mixed during the last Update.
    const std::vector<float>& LastOutput() const { return output_; }
    const AudioMixer& Mixer() const { return mixer_; }

    static constexpr size_t kMaxEvents = 1024;

private:
    AudioDeviceEvent& Record(AudioDeviceEvent::Kind kind, VoiceId voice);

    AudioMixer mixer_;
    std::vector<AudioDeviceEvent> events_;
    std::vector<float> output_;
    double pendingFrames_ = 0.0;
};

} // namespace engine
