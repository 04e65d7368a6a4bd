#pragma once

#include "engine/audio/AudioSamples.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace engine {

// A WAV file that cannot be decoded; the message says what is wrong with it.
class WavFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// RIFF/WAVE decoding: PCM of 8, 16, 24 or 32 bits, or 32-bit float, with one or two channels. Chunks
// other than "fmt " and "data" are skipped. A file shorter than its chunks declare is refused rather
// than played short, so a broken export shows up at load time.
class WavFile {
public:
    static AudioSamples Decode(std::span<const uint8_t> bytes);
    // 16-bit PCM, the format the game's clips are written in.
    static std::vector<uint8_t> EncodePcm16(const AudioSamples& samples);
};

} // namespace engine
