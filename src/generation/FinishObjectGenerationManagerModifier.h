#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/ObjectGenerationManagerModifier.h"

namespace arcade {

// Generates its template when asked and, by default, stops the endless generation beside it.
class FinishObjectGenerationManagerModifier : public ObjectGenerationManagerModifier {
public:
    void Generate() override;
    void Reflect(Fields& fields) override;

private:
    bool _stopEndlessGeneration = true;
};

} // namespace arcade
