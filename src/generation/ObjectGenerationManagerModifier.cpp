/*
 * Has the generation manager build the template and remembers the result for a later clear.
 */
#include "src/generation/ObjectGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

void ObjectGenerationManagerModifier::Generate() {
    // Each call overwrites the reference, so Clear passes on the latest object only.
    _generatedObject = generationManager->Generate(Ref<Object>(_template));
}

void ObjectGenerationManagerModifier::Clear() {
    generationManager->Clear(_generatedObject);
}

void ObjectGenerationManagerModifier::Reflect(Fields& fields) {
    fields("Template", _template).Alias("_template");
}

} // namespace arcade
