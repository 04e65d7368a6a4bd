#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioMixer.h"

#include <SDL2/SDL_audio.h>
#include <memory>
#include <string>

namespace engine {

// The sound output of the windowed game: one SDL audio device, float stereo, fed from SDL's audio
// callback by an AudioMixer. The game thread's calls take the device lock only for the few
// instructions that change a voice, so the callback is never held up by game work.
class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default output; nullptr (with a logged warning) when there is none, so the game can
    // go on silent with a NullAudioDevice.
    static std::unique_ptr<SdlAudioDevice> Open();
    ~SdlAudioDevice() override;

    void Play(const AudioVoiceStart& start) override;
    void SetGain(VoiceId voice, float gain) override;
    void SetLoop(VoiceId voice, bool loop) override;
    void Stop(VoiceId voice) override;
    void StopAll() override;
    void Update(float unscaledDeltaTime) override;

    int Frequency() const { return mixer_->Frequency(); }
    int Channels() const { return mixer_->Channels(); }
    int BufferFrames() const { return bufferFrames_; }
    const std::string& DriverName() const { return driver_; }

private:
    SdlAudioDevice() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    class Lock;

    SDL_AudioDeviceID device_ = 0;
    int bufferFrames_ = 0;
    std::string driver_;
    // Made once the device says which rate it plays at, before the callback first runs.
    std::unique_ptr<AudioMixer> mixer_;
};

} // namespace engine
