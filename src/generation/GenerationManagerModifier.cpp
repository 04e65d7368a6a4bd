/*
 * Looks up the manager once, at creation, and keeps the reference for the derived modifiers.
 */
#include "src/generation/GenerationManagerModifier.h"

#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

void GenerationManagerModifier::OnCreate() {
    generationManager = Ref<IGenerationManager>(Owner().GetComponent<IGenerationManager>());
}

} // namespace arcade
