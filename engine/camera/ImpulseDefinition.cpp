/*
 * Ties each setting of an impulse to the content field of the same name, in one Reflect method.
 */
#include "engine/camera/ImpulseDefinition.h"

#include "engine/core/Fields.h"

namespace engine {

void ImpulseDefinition::Reflect(Fields& f) {
    f("RawSignal", RawSignal);
    f("AmplitudeGain", AmplitudeGain);
    f("FrequencyGain", FrequencyGain);
    f("Duration", Duration);
    f("DissipationDistance", DissipationDistance);
    f("UnscaledTime", UnscaledTime);
}

} // namespace engine
