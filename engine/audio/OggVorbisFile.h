#pragma once

#include "engine/audio/AudioSamples.h"

#include <cstdint>
#include <span>
#include <stdexcept>

namespace engine {

// An Ogg Vorbis file that cannot be decoded; the message says what is wrong with it.
class OggVorbisFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Ogg Vorbis decoding (stb_vorbis), mono or stereo. Before a sample is decoded the whole file is read
// as Ogg pages: each page's checksum, their order and one logical stream from its first page to its
// last, with nothing after it. A damaged or cut file is refused rather than played as noise or short,
// so a broken export shows up at load time; the decoder itself then never reads damaged bytes.
class OggVorbisFile {
public:
    static AudioSamples Decode(std::span<const uint8_t> bytes);

    // The longest clip decoded, in seconds: a header cannot make the game allocate without bound.
    static constexpr double kMaxSeconds = 600.0;
};

} // namespace engine
