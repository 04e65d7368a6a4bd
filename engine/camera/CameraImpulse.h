#pragma once

#include "engine/camera/ShakeSignal.h"

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

struct TimeState;

// One shake on its way: sent from `origin` at `startTime` (scaled or unscaled seconds, as it ages),
// felt by every listener until `duration` has passed.
struct CameraImpulse {
    std::shared_ptr<const ShakeSignal> signal;
    glm::vec3 origin{0.f};
    float amplitude = 1.f; // the force times the definition's amplitude gain
    float frequencyGain = 1.f;
    float duration = 0.f;
    float dissipationDistance = 0.f;
    bool unscaledTime = false;
    double startTime = 0.0;
    uint32_t seed = 0;

    float Elapsed(const TimeState& time) const;
    bool Ended(const TimeState& time) const { return !signal || Elapsed(time) >= duration; }
    // 1 at the origin, falling linearly to 0 at the dissipation distance.
    float Attenuation(const glm::vec3& listener) const;
    // The shake felt at `listener` now.
    ShakeSample SampleAt(const glm::vec3& listener, const TimeState& time) const;
};

} // namespace engine
