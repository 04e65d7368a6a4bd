#pragma once

#include "engine/haptics/HapticPattern.h"

#include <vector>

namespace engine {

// Steps through a pattern in real time: a vibrator plays one pulse at a time, so the pulses after the
// first are started when their time comes. A new pattern replaces the one under way, as a phone's
// vibrator does.
class HapticPatternPlayer {
public:
    void Start(std::vector<HapticPulse> pattern, double nowSeconds);
    // The pulses whose start time has come, in order; each is given once.
    std::vector<HapticPulse> Due(double nowSeconds);
    bool Busy() const { return next_ < pattern_.size(); }
    void Cancel() { pattern_.clear(), next_ = 0; }

private:
    std::vector<HapticPulse> pattern_;
    size_t next_ = 0;
    double start_ = 0.0;
};

} // namespace engine
