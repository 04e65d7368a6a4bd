#include "engine/haptics/HapticPatternPlayer.h"

namespace engine {

void HapticPatternPlayer::Start(std::vector<HapticPulse> pattern, double nowSeconds) {
    pattern_ = std::move(pattern);
    next_ = 0;
    start_ = nowSeconds;
}

std::vector<HapticPulse> HapticPatternPlayer::Due(double nowSeconds) {
    std::vector<HapticPulse> due;
    // A hair of slack, so that a frame landing on a pulse's start is not pushed to the next frame.
    const double elapsedMs = (nowSeconds - start_) * 1000.0 + 1e-6;
    while (next_ < pattern_.size() && pattern_[next_].startMs <= elapsedMs)
        due.push_back(pattern_[next_++]);
    return due;
}

} // namespace engine
