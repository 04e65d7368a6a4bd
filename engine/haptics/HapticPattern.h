#pragma once

#include "engine/haptics/HapticRequest.h"

#include <vector>

namespace engine {

// One buzz of a pattern: how strong (0..1), when it starts after the pattern begins, how long it lasts.
struct HapticPulse {
    float strength = 0.f;
    int startMs = 0;
    int durationMs = 0;
};

// The pulses a request plays, in start order. Impacts are single pulses graded by strength and
// length; Success rises in two steps, Warning falls in two, Failure knocks three times; None and a
// typed request of an unknown value play nothing.
class HapticPattern {
public:
    static std::vector<HapticPulse> For(const HapticRequest& request);
    static std::vector<HapticPulse> For(HapticTypes type);
    // The pattern as a browser's vibration call takes it: milliseconds on, off, on, ... A vibrator
    // there has no strength, so each pulse keeps only its timing; a pulse that starts before the one
    // ahead of it has ended continues it.
    static std::vector<int> VibrationSequence(const std::vector<HapticPulse>& pulses);
};

} // namespace engine
