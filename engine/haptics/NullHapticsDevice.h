#pragma once

#include "engine/haptics/HapticsDevice.h"

#include <vector>

namespace engine {

// A request as the device received it, with the World's clocks at that moment.
struct HapticRecord {
    HapticRequest request;
    double time = 0.0;     // scaled game seconds
    double realtime = 0.0; // real seconds
    int frame = 0;
};

// The device of headless runs and tests: feels nothing, records every request. Keeps the latest
// kMaxRecords (minutes of play; a test reads a few), so that a long headless run stays flat instead of
// growing for hours toward a cap of megabytes.
class NullHapticsDevice final : public HapticsDevice {
public:
    void Play(const HapticRequest& request) override;
    bool HasVibrator() const override { return false; }

    const std::vector<HapticRecord>& Records() const { return records_; }
    void Clear() { records_.clear(); }

    static constexpr size_t kMaxRecords = 1024;

private:
    std::vector<HapticRecord> records_;
};

} // namespace engine
