#include "engine/audio/OggVorbisFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any bytes decode to samples or fail with OggVorbisFormatError; nothing else may escape or crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::OggVorbisFile::Decode(std::span<const uint8_t>(data, size));
    } catch (const engine::OggVorbisFormatError&) {
    }
    return 0;
}
