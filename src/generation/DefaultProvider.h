#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultProviderSelector.h"
#include "src/generation/SceneObjectProvider.h"
#include "src/generation/SpecialPiece.h"

#include <cstdint>
#include <map>
#include <vector>

namespace arcade {

// Which piece comes next along a track. The lists are scene data; the choice is made by a
// DefaultProvider::Selector that Initialize builds.
class DefaultProvider : public SceneObjectProvider {
public:
    using Selector = DefaultProviderSelector;

    // Seed from the level number (or the owning level's LevelInfo) instead of the clock.
    bool KeepSameLevels = false;
    // Template instance id to the last piece number it was chosen for; piece number to its template.
    // `map` keeps only the latest choices (keys without gaps up to `chosenPieces`).
    std::map<uint64_t, int> occurrency;
    std::map<int, Ref<SceneObject>> map;
    int chosenPieces = 0;

    std::vector<Ref<SceneObject>>& Pieces() { return pieces; }
    std::vector<SpecialPiece>& SpecialPieces() { return specialPieces; }

    // A new selector, then the framework's Initialize.
    void Initialize() override;

    void Reflect(Fields& fields) override;

private:
    std::vector<Ref<SceneObject>> pieces;
    std::vector<SpecialPiece> specialPieces;
};

} // namespace arcade
