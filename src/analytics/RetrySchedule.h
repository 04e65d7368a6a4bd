#pragma once

#include "src/ArcadeNamespace.h"

#include <cstdint>
#include <optional>
#include <random>

namespace arcade {

// How long to wait before the next try after failures in a row: capped exponential backoff with
// jitter. The n-th failure in a row waits a random time in [d/2, d], d = min(cap, first * 2^(n-1)), so
// many devices that lost the collector together do not come back together. A Retry-After the server
// sent is waited exactly, up to `maxRetryAfter`.
class RetrySchedule {
public:
    RetrySchedule(double firstSeconds, double capSeconds, uint32_t seed)
        : first_(firstSeconds), cap_(capSeconds), random_(seed) {}

    static constexpr double kMaxRetryAfterSeconds = 3600.0;

    // Seconds to wait after one more failure.
    double Failed(std::optional<double> retryAfterSeconds = std::nullopt);
    void Succeeded() { failures_ = 0; }
    int Failures() const { return failures_; }

private:
    double first_;
    double cap_;
    int failures_ = 0;
    std::mt19937 random_;
};

} // namespace arcade
