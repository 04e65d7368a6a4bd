/*
 * Turns a request into timed pulses from fixed tables, each pulse given as strength, start and
 * duration in milliseconds. It also flattens pulses into alternating on and off times for a
 * browser. The flattening tracks only the latest end, so it relies on the pulses coming in start
 * order.
 */
#include "engine/haptics/HapticPattern.h"

#include <algorithm>

namespace engine {

std::vector<HapticPulse> HapticPattern::For(HapticTypes type) {
    switch (type) {
    case HapticTypes::Selection:
        return {{0.3f, 0, 10}};
    case HapticTypes::Success:
        return {{0.45f, 0, 25}, {0.9f, 110, 40}};
    case HapticTypes::Warning:
        return {{0.85f, 0, 40}, {0.45f, 130, 30}};
    case HapticTypes::Failure:
        return {{0.75f, 0, 35}, {0.75f, 90, 35}, {1.f, 180, 60}};
    case HapticTypes::LightImpact:
        return {{0.4f, 0, 15}};
    case HapticTypes::MediumImpact:
        return {{0.65f, 0, 25}};
    case HapticTypes::HeavyImpact:
        return {{1.f, 0, 40}};
    case HapticTypes::RigidImpact:
        return {{1.f, 0, 12}};
    case HapticTypes::SoftImpact:
        return {{0.5f, 0, 55}};
    case HapticTypes::None:
        break;
    }
    return {};
}

std::vector<HapticPulse> HapticPattern::For(const HapticRequest& request) {
    switch (request.kind) {
    case HapticRequest::Kind::Typed:
        return For(request.type);
    case HapticRequest::Kind::Vibration:
        return {{1.f, 0, 300}};
    case HapticRequest::Kind::DeviceDefault:
        return {{1.f, 0, 400}};
    }
    return {};
}

std::vector<int> HapticPattern::VibrationSequence(const std::vector<HapticPulse>& pulses) {
    std::vector<int> sequence;
    int end = 0; // where the sequence so far stops vibrating
    for (const HapticPulse& pulse : pulses) {
        if (pulse.durationMs <= 0)
            continue;
        const int start = std::max(pulse.startMs, 0);
        const int pulseEnd = start + pulse.durationMs;
        if (sequence.empty()) {
            if (start > 0)
                sequence = {0, start}; // a leading pause: vibrate for nothing, then wait
            sequence.push_back(pulse.durationMs);
        } else if (start <= end) {
            // The last entry is an on-time whenever the sequence is not empty, so a touching or
            // overlapping pulse lengthens it by the part past `end`. 100 ms at 0, then 100 ms at
            // 50, gives 100 + 50 = 150; a pulse wholly inside adds 0.
            sequence.back() += std::max(pulseEnd - end, 0);
        } else {
            // Success, 25 ms at 0 and 40 ms at 110, comes out as 25, 85, 40.
            sequence.push_back(start - end);
            sequence.push_back(pulse.durationMs);
        }
        end = std::max(end, pulseEnd);
    }
    return sequence;
}

} // namespace engine
