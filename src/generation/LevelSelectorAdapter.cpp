/*
 * Registers the asset and ties a new selector to the given provider.
 */
#include "src/generation/LevelSelectorAdapter.h"

#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/LevelProvider.h"

namespace arcade {

ENGINE_ASSET(LevelSelectorAdapter);

void LevelSelectorAdapter::Initialize(LevelProvider& provider) {
    // Replaced first, since assigning after Initialize would discard the seeded state.
    Selector = LevelSelector();
    Selector.Initialize(provider);
}

} // namespace arcade
