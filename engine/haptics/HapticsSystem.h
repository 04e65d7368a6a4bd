#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/haptics/HapticsDevice.h"

#include <memory>

namespace engine {

// The World's haptics: owns the device (a NullHapticsDevice until the application gives it a real
// one), passes requests on and lets the device step its patterns at the end of every frame.
class HapticsSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Haptics;

    HapticsSystem();
    ~HapticsSystem() override;

    void SetDevice(std::unique_ptr<HapticsDevice> device);
    HapticsDevice& Device() { return *device_; }
    template <class T> T* DeviceAs() { return dynamic_cast<T*>(device_.get()); }

    void Play(const HapticRequest& request) { device_->Play(request); }

    void OnFrameEnd(World& world) override;

private:
    std::unique_ptr<HapticsDevice> device_;
};

} // namespace engine
