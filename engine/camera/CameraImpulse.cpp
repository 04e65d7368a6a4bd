/*
 * Works out what a listener feels of one impulse from its age and distance.
 */
#include "engine/camera/CameraImpulse.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace engine {

float CameraImpulse::Elapsed(const TimeState& time) const {
    // Subtracting as doubles before narrowing keeps small ages exact late in a long run.
    return static_cast<float>((unscaledTime ? time.unscaledTime : time.time) - startTime);
}

float CameraImpulse::Attenuation(const glm::vec3& listener) const {
    // Zero, negative and NaN distances mean no fading. With 20, a listener 5 away gets 0.75.
    if (!(dissipationDistance > 0.f))
        return 1.f;
    return std::clamp(1.f - glm::distance(origin, listener) / dissipationDistance, 0.f, 1.f);
}

ShakeSample CameraImpulse::SampleAt(const glm::vec3& listener, const TimeState& time) const {
    if (Ended(time))
        return {};
    const float gain = amplitude * Attenuation(listener);
    if (gain == 0.f)
        return {};
    ShakeSample out = signal->Sample(Elapsed(time), duration, frequencyGain, seed);
    out.position *= gain;
    out.rotation *= gain;
    return out;
}

} // namespace engine
