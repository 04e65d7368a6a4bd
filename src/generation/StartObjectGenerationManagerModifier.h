#pragma once

#include "engine/core/Subscription.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/ObjectGenerationManagerModifier.h"

namespace arcade {

// Generates its template once, right before the manager's first generation and so before that piece.
class StartObjectGenerationManagerModifier : public ObjectGenerationManagerModifier {
public:
    void OnCreate() override;
    void Generate() override;
    void Reflect(Fields& fields) override;

private:
    bool _generateAutomatically = true;
    Subscription subscription;
};

} // namespace arcade
