#pragma once

#include "engine/core/Routine.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Routines that hold the engine's time scale at a value for a while and then put it back to 1. While a
// TimeScaleManager is active it blends the scale back toward its own target from the next frame on.
class TimeController {
public:
    // For `frames` frames; with 0 or less the scale is set and put back within the same call.
    static Routine TimeFreezeProcess(float timeScale, int frames);
    // For `durationInSeconds` of real time.
    static Routine TimeFreezeProcess(float timeScale, float durationInSeconds);
};

} // namespace arcade
