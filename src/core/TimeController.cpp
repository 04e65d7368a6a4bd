/*
 * Each overload sets the scale, suspends itself for the asked length and then writes 1, whatever
 * the scale was before.
 */
#include "src/core/TimeController.h"

#include "engine/core/Time.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

Routine TimeController::TimeFreezeProcess(float timeScale, int frames) {
    Time::SetTimeScale(timeScale);
    for (int i = 0; i < frames; ++i)
        co_await NextFrame{};
    Time::SetTimeScale(1.f);
}

Routine TimeController::TimeFreezeProcess(float timeScale, float durationInSeconds) {
    Time::SetTimeScale(timeScale);
    // Scaled time would stand still at a timeScale of 0.
    co_await WaitForSecondsRealtime{durationInSeconds};
    Time::SetTimeScale(1.f);
}

} // namespace arcade
