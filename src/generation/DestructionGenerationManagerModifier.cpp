#include "src/generation/DestructionGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(DestructionGenerationManagerModifier);

void DestructionGenerationManagerModifier::OnDestroy() {
    if (_clear && generationManager)
        generationManager->Clear();
}

void DestructionGenerationManagerModifier::Reflect(Fields& fields) {
    fields("Clear", _clear).Alias("_clear");
}

} // namespace volley
