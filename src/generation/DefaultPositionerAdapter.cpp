/*
 * Replaces the positioner with a default-built one before binding it to the generator, so no
 * earlier placement state survives.
 */
#include "src/generation/DefaultPositionerAdapter.h"

#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_ASSET(DefaultPositionerAdapter);

void DefaultPositionerAdapter::Initialize(DefaultGenerator& generator) {
    Positioner = DefaultPositioner();
    Positioner.Initialize(generator);
}

} // namespace volley
