#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/GenerationManagerModifier.h"

namespace arcade {

// Clears the manager's content when this component is destroyed (with its object, or the scene).
class DestructionGenerationManagerModifier : public GenerationManagerModifier {
public:
    void OnDestroy() override;
    void Reflect(Fields& fields) override;

private:
    bool _clear = true;
};

} // namespace arcade
