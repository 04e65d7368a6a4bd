/*
 * Looks up the manager once, at creation; an overriding OnCreate must call this one.
 */
#include "src/generation/GenerationManagerModifier.h"

#include "engine/core/SceneObject.h"
#include "src/Namespace.h"

namespace volley {

void GenerationManagerModifier::OnCreate() {
    generationManager = Ref<IGenerationManager>(Owner().GetComponent<IGenerationManager>());
}

} // namespace volley
