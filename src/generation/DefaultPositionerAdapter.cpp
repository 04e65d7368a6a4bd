/*
 * Replaces the stored positioner before initialising it, so nothing set on the earlier one carries
 * over.
 */
#include "src/generation/DefaultPositionerAdapter.h"

#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_ASSET(DefaultPositionerAdapter);

void DefaultPositionerAdapter::Initialize(DefaultGenerator& generator) {
    Positioner = DefaultPositioner();
    Positioner.Initialize(generator);
}

} // namespace arcade
