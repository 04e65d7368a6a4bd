#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Decoded PCM: interleaved float samples in [-1, 1]. Immutable once made, and shared between a clip and
// the voices playing it, so the mixer thread never reads a clip that the game has released.
struct AudioSamples {
    int frequency = 0; // frames per second
    int channels = 0;  // 1 or 2
    std::vector<float> data;

    size_t Frames() const { return channels > 0 ? data.size() / static_cast<size_t>(channels) : 0; }
    double Seconds() const { return frequency > 0 ? static_cast<double>(Frames()) / frequency : 0.0; }
};

} // namespace engine
