/*
 * Keeps a device in place at all times, so requests and the frame-end update need no null check;
 * setting a null device puts the recording one back.
 */
#include "engine/haptics/HapticsSystem.h"

#include "engine/core/World.h"
#include "engine/haptics/NullHapticsDevice.h"

namespace engine {

HapticsSystem::HapticsSystem() : device_(std::make_unique<NullHapticsDevice>()) {}

HapticsSystem::~HapticsSystem() = default;

void HapticsSystem::SetDevice(std::unique_ptr<HapticsDevice> device) {
    device_ = device ? std::move(device) : std::make_unique<NullHapticsDevice>();
}

void HapticsSystem::OnFrameEnd(World& world) {
    device_->Update(world.GetTime().realtime);
}

} // namespace engine
