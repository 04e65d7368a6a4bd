#include "engine/audio/WavFile.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any bytes decode to samples or fail with WavFormatError; nothing else may escape or crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        engine::WavFile::Decode(std::span<const uint8_t>(data, size));
    } catch (const engine::WavFormatError&) {
    }
    return 0;
}
