#include "src/core/TimeScaleManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "src/Namespace.h"

#include <algorithm>

namespace volley {

VOLLEY_COMPONENT(TimeScaleManager);

void TimeScaleManager::OnCreate() {
    fixedDeltaTime = Time::fixedDeltaTime();
}

void TimeScaleManager::SetPaused(bool pause) {
    if (pause == paused)
        return;
    paused = pause;
    if (paused) {
        pausedScale = Time::timeScale();
        Time::SetTimeScale(0.f);
        Time::SetFixedDeltaTime(0.f);
    } else {
        Time::SetTimeScale(pausedScale);
        Time::SetFixedDeltaTime(fixedDeltaTime * pausedScale);
    }
}

void TimeScaleManager::OnUpdate() {
    if (paused) {
        // Anyone else's write (a hit-stop's, a time freeze's) waits for the end of the pause too.
        Time::SetTimeScale(0.f);
        Time::SetFixedDeltaTime(0.f);
        return;
    }
    const float current = Time::timeScale();
    const float scale = current + (TimeScale - current) * std::clamp(LerpTime, 0.f, 1.f);
    Time::SetTimeScale(scale);
    Time::SetFixedDeltaTime(fixedDeltaTime * Time::timeScale());
}

void TimeScaleManager::RestoreNormalSpeed() {
    // A level left from the pause leaves the pause too.
    paused = false;
    TimeScale = 1.f;
    Time::SetTimeScale(1.f);
    Time::SetFixedDeltaTime(fixedDeltaTime);
}

void TimeScaleManager::Reflect(Fields& fields) {
    fields("TimeScale", TimeScale);
    fields("LerpTime", LerpTime);
}

} // namespace volley
