/*
 * Registers a component that adds no behaviour of its own.
 */
#include "src/gameplay/LevelBehaviour.h"

namespace volley {

ENGINE_COMPONENT(LevelBehaviour);

} // namespace volley
