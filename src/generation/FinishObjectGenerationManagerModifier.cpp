/*
 * Runs the base generation first and then, while the flag is set, disables the endless generation
 * component found on the same object. With the flag off or no such component there, only the base
 * step happens. Nothing here enables it again.
 */
#include "src/generation/FinishObjectGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/EndlessGenerationManagerModifier.h"

namespace arcade {

ENGINE_COMPONENT(FinishObjectGenerationManagerModifier);

void FinishObjectGenerationManagerModifier::Generate() {
    ObjectGenerationManagerModifier::Generate();
    if (!_stopEndlessGeneration)
        return;
    if (auto* endless = Owner().GetComponent<EndlessGenerationManagerModifier>())
        endless->SetEnabled(false);
}

void FinishObjectGenerationManagerModifier::Reflect(Fields& fields) {
    ObjectGenerationManagerModifier::Reflect(fields);
    fields("StopEndlessGeneration", _stopEndlessGeneration).Alias("_stopEndlessGeneration");
}

} // namespace arcade
