#include "src/generation/StartObjectGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(StartObjectGenerationManagerModifier);

void StartObjectGenerationManagerModifier::OnCreate() {
    ObjectGenerationManagerModifier::OnCreate();
    if (_generateAutomatically && generationManager)
        subscription = generationManager->OnBeforeGenerate().Add([this] { Generate(); });
}

void StartObjectGenerationManagerModifier::Generate() {
    if (_generateAutomatically && subscription) {
        // Off first: the start object's own generation raises OnBeforeGenerate again.
        generationManager->OnBeforeGenerate().Remove(*subscription);
        subscription.reset();
    }
    ObjectGenerationManagerModifier::Generate();
}

void StartObjectGenerationManagerModifier::Reflect(Fields& fields) {
    ObjectGenerationManagerModifier::Reflect(fields);
    fields("GenerateAutomatically", _generateAutomatically).Alias("_generateAutomatically");
}

} // namespace arcade
