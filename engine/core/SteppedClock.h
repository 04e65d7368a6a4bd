#pragma once

#include "engine/core/Clock.h"

#include <functional>

namespace engine {

// A clock that moves by one given step per frame, so a run can be repeated to the bit: a recording
// takes its steps from the clock it wraps (a virtual clock's frame length, or the real time that
// passed), a replay from its file. Its wall clock is a fixed start moved by its own seconds, so
// whatever reads the time of day (a seed, a timestamp) reads the same in the replay.
class SteppedClock final : public Clock {
public:
    // Gives the next frame's step; its argument is the frame length a virtual clock would take.
    using StepSource = std::function<double(double frameLength)>;

    SteppedClock(StepSource next, std::chrono::system_clock::time_point wallStart)
        : next_(std::move(next)), wallStart_(wallStart) {}
    // Steps as `inner` moves: by the frame length when it is virtual, by its measured seconds otherwise.
    static std::unique_ptr<SteppedClock> Following(std::unique_ptr<Clock> inner);

    double Seconds() override { return seconds_; }
    std::chrono::system_clock::time_point WallNow() override;
    bool IsVirtual() const override { return true; }
    void Advance(double frameLength) override;
    double LastStep() const { return lastStep_; }
    std::chrono::system_clock::time_point WallStart() const { return wallStart_; }

private:
    StepSource next_;
    std::chrono::system_clock::time_point wallStart_;
    double seconds_ = 0.0;
    double lastStep_ = 0.0;
};

} // namespace engine
