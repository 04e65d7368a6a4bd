/*
 * Registers the level number component and lists its one persisted field.
 */
#include "src/generation/LevelInfo.h"

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(LevelInfo);

void LevelInfo::Reflect(Fields& fields) {
    fields("Level", level);
}

} // namespace arcade
