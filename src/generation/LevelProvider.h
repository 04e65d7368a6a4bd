#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/LevelSelectorAdapter.h"
#include "src/generation/Provider.h"
#include "src/generation/SpecialPiece.h"

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace arcade {

// Which template each level number plays. The lists are scene data; the choice is made by the
// LevelSelector held in the `selector` asset.
class LevelProvider : public Provider<LevelProvider, LevelSelectorAdapter, SceneObject> {
public:
    using LevelSelector = arcade::LevelSelector;

    // The regular levels, in play order.
    std::vector<Ref<SceneObject>> levels;
    // Templates pinned to level numbers.
    std::vector<SpecialPiece> specialLevels;
    // The selection history: template instance id to the last level it was chosen for, and level
    // number to its template. A run never ends, so `map` keeps only the latest levels chosen (keys
    // without gaps up to `chosenLevels`); an older level is chosen again from the start of its block.
    std::map<uint64_t, int> occurrency;
    std::map<int, Ref<SceneObject>> map;
    int chosenLevels = 0;

    // The template of the current level.
    Ref<SceneObject> Provide() override;
    Ref<SceneObject> Provide(int level);
    // A hand-placed level that applies to every level from 1 on.
    void AddEditorLevel(const Ref<SceneObject>& go);

    void Reflect(Fields& fields) override;
    // Every level number needs a template: a regular level, or special pieces that take every level.
    void Validate(ContentReader& reader) override;
    // The first level that neither a regular level nor a special piece gives a template; none when
    // every level has one.
    std::optional<int> FirstLevelWithoutTemplate() const;
};

} // namespace arcade
