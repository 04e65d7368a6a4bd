/*
 * Moves time only when Advance asks the step source for the next step and adds it up, with the
 * time of day derived from that sum.
 */
#include "engine/core/SteppedClock.h"

namespace engine {

std::unique_ptr<SteppedClock> SteppedClock::Following(std::unique_ptr<Clock> inner) {
    const auto wallStart = inner->WallNow();
    const double start = inner->Seconds();
    // std::function needs a copyable callable, so the lambda shares the clock instead of holding a
    // unique_ptr.
    std::shared_ptr<Clock> clock(std::move(inner));
    return std::make_unique<SteppedClock>(
        [clock, last = start](double frameLength) mutable {
            if (clock->IsVirtual())
                return frameLength;
            const double now = clock->Seconds();
            // A clock that stands still or runs back gives a step of 0, so time does not go
            // backwards.
            const double step = now > last ? now - last : 0.0;
            last = now;
            return step;
        },
        wallStart);
}

std::chrono::system_clock::time_point SteppedClock::WallNow() {
    return wallStart_ +
           std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds_));
}

void SteppedClock::Advance(double frameLength) {
    lastStep_ = next_(frameLength);
    seconds_ += lastStep_;
}

} // namespace engine
