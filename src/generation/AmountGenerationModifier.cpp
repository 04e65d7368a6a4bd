/*
 * Has the generation manager build a fixed number of templates, with a finish if asked, when a
 * level is initialised, and clears them when it completes or this component is destroyed.
 */
#include "src/generation/AmountGenerationModifier.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/DefaultGenerationManager.h"

namespace arcade {

ENGINE_COMPONENT(AmountGenerationModifier);

void AmountGenerationModifier::Generate() {
    IGenerationManager& manager = *generationManager;
    manager.Generate(NumberOfTemplates);
    if (!GenerateFinish)
        return;
    // The finish is not part of IGenerationManager, hence the cast. It runs after the templates
    // are generated, and another kind of manager throws only when a finish is wanted.
    auto* pieces = dynamic_cast<GenerationManager<>*>(&manager);
    if (!pieces)
        throw InvalidCastError("Only a GenerationManager generates a finish.");
    pieces->GenerateFinish();
}

void AmountGenerationModifier::OnEnable() {
    if (const Ref<LevelManager> levels = LevelManager::Instance()) {
        Listen(levels->OnLevelInit(), [this] { OnLevelInit(); });
        Listen(levels->OnLevelComplete(), [this] { OnLevelComplete(); });
    }
}

void AmountGenerationModifier::OnDestroy() {
    if (generationManager)
        generationManager->Clear();
}

void AmountGenerationModifier::OnLevelInit() {
    // While the flag is set, level initialisation generates nothing here.
    if (!shouldGenerateOnStart)
        Generate();
}

void AmountGenerationModifier::OnLevelComplete() {
    // From the first completed level on, every level initialisation generates.
    shouldGenerateOnStart = false;
    generationManager->Clear();
    // Managers of another kind are only cleared.
    if (auto* pieces = dynamic_cast<GenerationManager<>*>(generationManager.Get()))
        pieces->ResetGeneration();
}

void AmountGenerationModifier::Reflect(Fields& fields) {
    fields("NumberOfTemplates", NumberOfTemplates);
    fields("GenerateFinish", GenerateFinish);
    fields("ShouldGenerateOnStart", shouldGenerateOnStart).Alias("shouldGenerateOnStart");
}

} // namespace arcade
