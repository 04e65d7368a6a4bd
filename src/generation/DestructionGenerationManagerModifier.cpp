/*
 * Turns the component's own destruction into a Clear of its manager, unless the field is off.
 */
#include "src/generation/DestructionGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(DestructionGenerationManagerModifier);

void DestructionGenerationManagerModifier::OnDestroy() {
    // An empty manager reference is skipped and nothing is cleared.
    if (_clear && generationManager)
        generationManager->Clear();
}

void DestructionGenerationManagerModifier::Reflect(Fields& fields) {
    fields("Clear", _clear).Alias("_clear");
}

} // namespace arcade
