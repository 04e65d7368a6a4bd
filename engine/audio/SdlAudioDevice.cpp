#include "engine/audio/SdlAudioDevice.h"

#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace engine {

namespace {
// About 12 ms at 44.1 kHz: short enough that a release sounds on the frame it happens, long enough
// that a busy frame does not starve the callback.
constexpr int kBufferFrames = 512;
constexpr int kPreferredFrequency = 44100;
} // namespace

class SdlAudioDevice::Lock {
public:
    explicit Lock(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Lock() { SDL_UnlockAudioDevice(device_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    SDL_AudioDeviceID device_;
};

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("No sound: SDL audio cannot start: ") + SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    SDL_AudioSpec want{};
    want.freq = kPreferredFrequency;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // SDL converts format and channels for us; only the rate may differ, and the mixer resamples to it.
    device->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device->device_ == 0) {
        Log::Warning(std::string("No sound: no audio output can be opened: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // A device opens paused, so the callback cannot run before the mixer exists.
    device->mixer_ = std::make_unique<AudioMixer>(have.freq, want.channels);
    device->bufferFrames_ = have.samples;
    if (const char* name = SDL_GetCurrentAudioDriver())
        device->driver_ = name;
    SDL_PauseAudioDevice(device->device_, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ == 0)
        return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* userdata, Uint8* stream, int bytes) {
    AudioMixer& mixer = *static_cast<SdlAudioDevice*>(userdata)->mixer_;
    const int frames = bytes / static_cast<int>(sizeof(float) * mixer.Channels());
    mixer.Mix(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Play(const AudioVoiceStart& start) {
    Lock lock(device_);
    mixer_->Play(start.voice, start.samples, start.gain, start.loop);
}

void SdlAudioDevice::SetGain(VoiceId voice, float gain) {
    Lock lock(device_);
    mixer_->SetGain(voice, gain);
}

void SdlAudioDevice::SetLoop(VoiceId voice, bool loop) {
    Lock lock(device_);
    mixer_->SetLoop(voice, loop);
}

void SdlAudioDevice::Stop(VoiceId voice) {
    Lock lock(device_);
    mixer_->Stop(voice);
}

void SdlAudioDevice::StopAll() {
    Lock lock(device_);
    mixer_->StopAll();
}

void SdlAudioDevice::Update(float) {
    Lock lock(device_);
    mixer_->RemoveFinished();
}

} // namespace engine
