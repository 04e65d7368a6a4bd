/*
 * Ties the provider and the generator to one lifecycle: a handler added at creation initialises
 * both before generating, and a reset rewinds both.
 */
#include "src/generation/DefaultGenerationManager.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

[[maybe_unused]] static const bool registered =
    TypeRegistry::Register<GenerationManager<>>("GenerationManager");

void GenerationManager<>::OnCreate() {
    Base::OnCreate();
    OnBeforeGenerate().Add([this] { InitializeIfNeeded(); });
}

void GenerationManager<>::InitializeIfNeeded() {
    if (isInitialized)
        return;
    // Set before the two calls, so an Initialize that throws is not run again by the next
    // generation.
    isInitialized = true;
    Provider().Initialize();
    Generator().Initialize();
}

Ref<SceneObject> GenerationManager<>::GenerateFinish() {
    return IGenerationManager::Generate(Ref<Object>(_finishTemplate)).As<SceneObject>();
}

// isInitialized stays true, so the next generation does not repeat the two Initialize calls.
void GenerationManager<>::ResetGeneration() {
    Provider().ResetState();
    Generator().ResetPosition();
}

void GenerationManager<>::Reflect(Fields& fields) {
    Base::Reflect(fields);
    fields("FinishTemplate", _finishTemplate).Alias("_finishTemplate");
}

} // namespace arcade
