#pragma once

#include "engine/camera/ShakeSignal.h"

#include <memory>

namespace engine {

class Fields;

// What an ImpulseSource sends: which shake, how strong and fast, for how long, and how far it carries.
// The signal may be swapped from code between impulses; impulses already sent keep the one they had.
struct ImpulseDefinition {
    std::shared_ptr<ShakeSignal> RawSignal;
    float AmplitudeGain = 1.f;
    float FrequencyGain = 1.f;
    float Duration = 0.f;              // seconds; 0 or less: the signal's own Attack + Sustain + Decay
    float DissipationDistance = 100.f; // metres at which the shake has faded out; 0 or less: felt everywhere
    bool UnscaledTime = false;         // the shake ages in real time, ignoring slow motion

    void Reflect(Fields& fields);
};

} // namespace engine
