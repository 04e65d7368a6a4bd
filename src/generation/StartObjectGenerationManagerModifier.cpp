/*
 * Hooks the start object's generation onto the manager's OnBeforeGenerate. OnCreate subscribes,
 * and Generate drops that subscription before handing over to the base class, so the automatic
 * path runs at most once.
 */
#include "src/generation/StartObjectGenerationManagerModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(StartObjectGenerationManagerModifier);

void StartObjectGenerationManagerModifier::OnCreate() {
    ObjectGenerationManagerModifier::OnCreate();
    // Without the flag or a manager nothing is subscribed, and Generate runs only when called
    // directly.
    if (_generateAutomatically && generationManager)
        subscription = generationManager->OnBeforeGenerate().Subscribe([this] { Generate(); });
}

// A direct call also cancels a pending automatic one.
void StartObjectGenerationManagerModifier::Generate() {
    // Off first: the start object's own generation raises OnBeforeGenerate again.
    subscription.Reset();
    ObjectGenerationManagerModifier::Generate();
}

void StartObjectGenerationManagerModifier::Reflect(Fields& fields) {
    ObjectGenerationManagerModifier::Reflect(fields);
    fields("GenerateAutomatically", _generateAutomatically).Alias("_generateAutomatically");
}

} // namespace arcade
