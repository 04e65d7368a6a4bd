/*
 * Measures time from a stored reset moment, so nothing has to tick it: elapsed time, time left and
 * the finished test are worked out when asked.
 */
#include "src/core/Cooldown.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

Cooldown::Cooldown(float targetElapsedTime, float) : _tagetElapsedTime(targetElapsedTime) {}

bool Cooldown::Finished() const {
    return Time::timeSince(resetTime) >= _tagetElapsedTime;
}

void Cooldown::Reset() {
    resetTime = Time::timeAsDouble();
}

void Cooldown::Reset(float newTargetElapsedTime) {
    _tagetElapsedTime = newTargetElapsedTime;
    Reset();
}

void Cooldown::Finish() {
    // With a 5 s target at game time 12 the reset moves to 7, so 5 s have elapsed.
    resetTime = Time::timeAsDouble() - _tagetElapsedTime;
}

float Cooldown::GetElapsedTime() const {
    return Time::timeSince(resetTime);
}

float Cooldown::GetTimeLeft() const {
    return _tagetElapsedTime - GetElapsedTime();
}

void Cooldown::Reflect(Fields& fields) {
    fields("TagetElapsedTime", _tagetElapsedTime).Alias("_tagetElapsedTime");
}

} // namespace arcade
