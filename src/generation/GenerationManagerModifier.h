#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IGenerationManager.h"

namespace arcade {

// Base of the small components that sit beside a generation manager and drive it.
class GenerationManagerModifier : public Component {
public:
    // Finds the manager: the first component on this object that is one; empty when there is none.
    void OnCreate() override;

protected:
    GenerationManagerModifier() = default;

    Ref<IGenerationManager> generationManager;
};

} // namespace arcade
