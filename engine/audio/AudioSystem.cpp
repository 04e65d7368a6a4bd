/*
 * Steps the registered sources and the single output device from the World's advance phase.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

AudioSystem::AudioSystem() : device_(std::make_unique<NullAudioDevice>()) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    // A null device is swapped for a silent one, so device_ can be dereferenced everywhere without
    // a check.
    if (!device)
        device = std::make_unique<NullAudioDevice>();
    device_->StopAll();
    device_ = std::move(device);
}

// With no current World the clock reads 0 rather than failing.
double AudioSystem::Now() const {
    const World* world = World::CurrentOrNull();
    return world ? world->GetTime().unscaledTime : 0.0;
}

void AudioSystem::Register(AudioSource& source) {
    if (std::find(sources_.begin(), sources_.end(), &source) == sources_.end())
        sources_.push_back(&source);
}

void AudioSystem::Unregister(AudioSource& source) {
    std::erase(sources_, &source);
}

void AudioSystem::OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) {
    const double now = world.GetTime().unscaledTime;
    // Sources go before the device, so a gain or loop change they push counts in this frame's mix.
    for (AudioSource* source : sources_)
        source->Advance(now);
    device_->Update(unscaledDeltaTime);
}

void AudioSystem::OnQuit(World& world) {
    device_->StopAll();
}

} // namespace engine
