#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/GenerationManagerModifier.h"

namespace arcade {

// Generates a fixed number of pieces, and a finish, for each level: the first level's on the first
// frame, each next one when the level lifecycle initialises it; a completed level is cleared and the
// generation reset.
class AmountGenerationModifier : public GenerationManagerModifier {
public:
    int NumberOfTemplates = 1;
    bool GenerateFinish = true;

    // The manager's Generate(NumberOfTemplates), then its finish. A finish asked of a manager that is
    // not a GenerationManager<> throws InvalidCastError after the pieces were made.
    void Generate();

    void OnFirstFrame() override { Generate(); }
    void OnEnable() override;
    void OnDestroy() override;
    void Reflect(Fields& fields) override;

private:
    void OnLevelInit();
    void OnLevelComplete();

    bool shouldGenerateOnStart = true;
};

} // namespace arcade
