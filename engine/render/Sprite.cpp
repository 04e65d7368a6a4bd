/*
 * Exposes a sprite's shape, size and pivot as fields and registers the asset type.
 */
#include "engine/render/Sprite.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Sprite::Reflect(Fields& f) {
    f("Shape", Shape);
    f("Size", Size);
    f("Pivot", Pivot);
}

ENGINE_ASSET(Sprite);

} // namespace engine
