#include "engine/core/ReplayFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace {

std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

// Any bytes decode to a replay or fail with ReplayFormatError; nothing else may escape or crash. What
// decodes writes a file that decodes to itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::ReplayFile file;
    try {
        file = engine::ReplayFile::Decode(std::span<const uint8_t>(data, size));
    } catch (const engine::ReplayFormatError&) {
        return 0;
    }
    const std::string once = file.Encode();
    if (engine::ReplayFile::Decode(Bytes(once)).Encode() != once)
        std::abort();
    return 0;
}
