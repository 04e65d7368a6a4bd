#pragma once

#include "engine/haptics/HapticRequest.h"

namespace engine {

// Where haptic requests go. Calls come from the game thread.
class HapticsDevice {
public:
    virtual ~HapticsDevice() = default;

    virtual void Play(const HapticRequest& request) = 0;
    // Whether requests can be felt at all.
    virtual bool HasVibrator() const = 0;
    // Once per frame with the real seconds since the World started: patterns advance.
    virtual void Update(double realtime) {}
};

} // namespace engine
