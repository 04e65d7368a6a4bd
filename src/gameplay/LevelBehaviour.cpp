/*
 * Holds only the component macro, for a class that adds no members of its own.
 */
#include "src/gameplay/LevelBehaviour.h"

namespace volley {

VOLLEY_COMPONENT(LevelBehaviour);

} // namespace volley
