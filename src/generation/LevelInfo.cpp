/*
 * Registers the level tag and lists its number as a field.
 */
#include "src/generation/LevelInfo.h"

#include "engine/core/Fields.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(LevelInfo);

void LevelInfo::Reflect(Fields& fields) {
    fields("Level", level);
}

} // namespace volley
