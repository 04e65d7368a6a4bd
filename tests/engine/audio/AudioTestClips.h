#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace volleytest {

// A mono clip holding one level throughout, so a mixed output shows the gain applied to it directly.
inline std::shared_ptr<engine::AudioClip> ConstantClip(const std::string& name, float level, float seconds,
                                                       int frequency = 44100) {
    engine::AudioSamples s;
    s.frequency = frequency;
    s.channels = 1;
    s.data.assign(static_cast<size_t>(std::lround(seconds * frequency)), level);
    return engine::AudioClip::FromSamples(name, std::move(s));
}

inline float Peak(const std::vector<float>& samples) {
    float peak = 0.f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace volleytest
