#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Any bytes are project settings or a ContentError; nothing else may escape or crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static engine::World* world = new engine::World();
    try {
        engine::DetachedContent::Load(*world, engine::Settings::kPath,
                                      std::string(reinterpret_cast<const char*>(data), size));
    } catch (const engine::ContentError&) {
    }
    return 0;
}
