#include "engine/core/Cloner.h"
#include "engine/core/DetachedContent.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// One World for the whole run, on the game's content/, as the game keeps one: what the inputs refer to
// is loaded once and every input is built beside it, detached.
engine::World& ContentWorld() {
    static engine::World* world = [] {
        engine::Log::SetStderrEnabled(false);
        return new engine::World();
    }();
    return *world;
}

} // namespace

// Any bytes are a scene, a prefab or a data asset, or a ContentError; nothing else may escape or crash.
// A prefab is copied as well, since the game only ever places copies of one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::World& world = ContentWorld();
    try {
        engine::DetachedContent content = engine::DetachedContent::Load(
            world, "fuzz/input", std::string(reinterpret_cast<const char*>(data), size));
        if (content.kind == engine::DetachedContent::Kind::Prefab)
            engine::Cloner::CloneDetached(*content.roots.front());
    } catch (const engine::ContentError&) {
    }
    return 0;
}
