#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/generation/IGenerationManager.h"

namespace volley {

// Base of the small components that sit beside a generation manager and drive it.
class GenerationManagerModifier : public Component {
public:
    // Finds the manager: the first component on this object that is one; empty when there is none.
    void OnCreate() override;

protected:
    GenerationManagerModifier() = default;

    Ref<IGenerationManager> generationManager;
};

} // namespace volley
