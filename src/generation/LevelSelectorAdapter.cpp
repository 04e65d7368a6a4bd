/*
 * Gives the provider a new selector on each Initialize; past choices are recorded in the provider,
 * not in the replaced selector.
 */
#include "src/generation/LevelSelectorAdapter.h"

#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"
#include "src/generation/LevelProvider.h"

namespace volley {

VOLLEY_ASSET(LevelSelectorAdapter);

void LevelSelectorAdapter::Initialize(LevelProvider& provider) {
    Selector = LevelSelector();
    Selector.Initialize(provider);
}

} // namespace volley
