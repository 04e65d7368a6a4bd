#include "src/core/PlayRealtimeWait.h"

#include "src/core/TimeScaleManager.h"

#include <algorithm>

namespace arcade {

namespace {

// As the engine's own timed waits: an end met within this is met.
constexpr double kTolerance = 1e-6;

} // namespace

std::shared_ptr<PolledWait> PlayRealtimeWait::For(float seconds) {
    return std::make_shared<PlayRealtimeWait>(TimeScaleManager::PlayRealtime() +
                                              std::max(0.0, static_cast<double>(seconds)));
}

bool PlayRealtimeWait::IsDone() const {
    return TimeScaleManager::PlayRealtime() >= endsAt_ - kTolerance;
}

} // namespace arcade
