/*
 * Splits a frame's wall time by moving one mark forward: each lap charges the time since the mark
 * to its phase, and End publishes the sums.
 */
#include "engine/core/FramePhaseTimer.h"

#include <chrono>
#include <numeric>

namespace engine {

double FramePhaseTimes::Total() const { return std::accumulate(seconds.begin(), seconds.end(), 0.0); }

double FramePhaseTimer::SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void FramePhaseTimer::Begin() {
    current_ = {};
    mark_ = source_();
}

void FramePhaseTimer::Lap(FramePhase phase) {
    const double now = source_();
    current_.seconds[static_cast<size_t>(phase)] += now - mark_;
    // The reading that ends this phase starts the next, so no time is lost between laps.
    mark_ = now;
}

void FramePhaseTimer::End() { last_ = current_; }

} // namespace engine
