#pragma once

#include "src/Namespace.h"
#include "src/generation/ObjectGenerationManagerModifier.h"

namespace volley {

// Generates its template when asked and, by default, stops the endless generation beside it.
class FinishObjectGenerationManagerModifier : public ObjectGenerationManagerModifier {
public:
    void Generate() override;
    void Reflect(Fields& fields) override;

private:
    bool _stopEndlessGeneration = true;
};

} // namespace volley
