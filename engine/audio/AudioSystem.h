#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/WorldSystem.h"

#include <memory>
#include <vector>

namespace engine {

class AudioSource;

// The World's sound: owns the output device (a NullAudioDevice until the application gives it a real
// one) and, in the advance phase, ends the voices that have played out and lets the device release
// them. Sources reach it through World::Service<AudioSystem>().
class AudioSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Audio;

    AudioSystem();
    ~AudioSystem() override;

    // Whatever the old device plays stops with it; give the device before anything plays.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    AudioDevice& Device() { return *device_; }
    // The device as a T, or nullptr when it is of another type (tests: NullAudioDevice).
    template <class T> T* DeviceAs() { return dynamic_cast<T*>(device_.get()); }

    VoiceId NewVoice() { return ++lastVoice_; }
    // Unscaled seconds since the World started: the clock sound plays on.
    double Now() const;

    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    const std::vector<AudioSource*>& Sources() const { return sources_; }

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override;
    void OnQuit(World& world) override;

private:
    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    VoiceId lastVoice_ = 0;
};

} // namespace engine
