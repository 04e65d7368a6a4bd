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

void TimeScaleManager::OnUpdate() {
    const float current = Time::timeScale();
    const float scale = current + (TimeScale - current) * std::clamp(LerpTime, 0.f, 1.f);
    Time::SetTimeScale(scale);
    Time::SetFixedDeltaTime(fixedDeltaTime * Time::timeScale());
}

void TimeScaleManager::RestoreNormalSpeed() {
    TimeScale = 1.f;
    Time::SetTimeScale(1.f);
    Time::SetFixedDeltaTime(fixedDeltaTime);
}

void TimeScaleManager::Reflect(Fields& fields) {
    fields("TimeScale", TimeScale);
    fields("LerpTime", LerpTime);
}

} // namespace volley
