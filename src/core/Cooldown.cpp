#include "src/core/Cooldown.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "src/Namespace.h"

namespace volley {

Cooldown::Cooldown(float targetElapsedTime, float) : _tagetElapsedTime(targetElapsedTime) {}

float Cooldown::GameTime() {
    return Time::time();
}

bool Cooldown::Finished() const {
    return GameTime() - resetTime >= _tagetElapsedTime;
}

void Cooldown::Reset() {
    resetTime = GameTime();
}

void Cooldown::Reset(float newTargetElapsedTime) {
    _tagetElapsedTime = newTargetElapsedTime;
    Reset();
}

void Cooldown::Finish() {
    resetTime = GameTime() - _tagetElapsedTime;
}

float Cooldown::GetElapsedTime() const {
    return GameTime() - resetTime;
}

float Cooldown::GetTimeLeft() const {
    return _tagetElapsedTime - GetElapsedTime();
}

void Cooldown::Reflect(Fields& fields) {
    fields("_tagetElapsedTime", _tagetElapsedTime);
}

} // namespace volley
