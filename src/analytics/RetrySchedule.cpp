#include "src/analytics/RetrySchedule.h"

#include <algorithm>
#include <cmath>

namespace arcade {

double RetrySchedule::Failed(std::optional<double> retryAfterSeconds) {
    ++failures_;
    if (retryAfterSeconds)
        return std::clamp(*retryAfterSeconds, 0.0, kMaxRetryAfterSeconds);
    // The exponent stops growing long before a double would overflow.
    const double delay = std::min(cap_, first_ * std::pow(2.0, std::min(failures_ - 1, 30)));
    return std::uniform_real_distribution<double>(delay / 2, delay)(random_);
}

} // namespace arcade
