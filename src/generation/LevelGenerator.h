#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultCollector.h"
#include "src/generation/DoublePointInterval.h"
#include "src/generation/Generator.h"
#include "src/generation/LevelPositioner.h"

#include <map>
#include <optional>
#include <vector>

namespace arcade {

// Builds levels: clones a level's template, activates it, tags it with its level number, lays it after
// the previous level and keeps it, per level number, until it is cleared.
class LevelGenerator
    : public Generator<LevelGenerator, DefaultCollector, LevelPositioner, LevelPositionerData, SceneObject> {
public:
    using LevelPositioner = arcade::LevelPositioner;
    using Base =
        Generator<LevelGenerator, DefaultCollector, LevelPositioner, LevelPositionerData, SceneObject>;

    // Clones `entity` as level `level` and returns the clone. An empty template throws
    // InvalidReferenceError before anything is made.
    Ref<SceneObject> Generate(const Ref<SceneObject>& entity, int level);
    // As the current level.
    Ref<SceneObject> Generate(const Ref<SceneObject>& entity) override;

    // The level's own list of clones; nullptr when the level has none.
    const std::vector<Ref<SceneObject>>* GetLevels(int level) const;
    const std::vector<Ref<SceneObject>>* GetLevels() const;
    // The level's first clone; empty when it has none.
    Ref<SceneObject> GetLevel(int level) const;
    Ref<SceneObject> GetLevel() const;
    template <class T> T* GetLevel(int level) const {
        const Ref<SceneObject> first = GetLevel(level);
        return first ? first->GetComponent<T>() : nullptr;
    }
    template <class T> T* GetLevel() const { return GetLevel<T>(CurrentLevel()); }

    // Destroys every clone of every level and takes them off the collector's list.
    void Clear() override;
    // Destroys the level's clones, takes them off the collector's list and forgets the level; a level
    // without clones is ignored.
    virtual void Clear(int level);
    // The collector's clear; the level table keeps listing the clone.
    using Base::Clear;
    // Destroys the level's first clone; false when it had none.
    bool ClearFirst(int level);
    bool ClearFirst();

    // Builds the positioner, then hands it this generator.
    void Initialize() override;
    // Levels are laid end to end for the whole run: there is no going back.
    void ResetPosition() override;

    const std::optional<DoublePointInterval>& LastGeneratedEntity() const { return lastGeneratedEntity; }

private:
    friend class arcade::LevelPositioner;

    static int CurrentLevel();
    void Discard(const Ref<SceneObject>& clone);

    std::map<int, std::vector<Ref<SceneObject>>> level_generatedEntity_relations;
    std::optional<DoublePointInterval> lastGeneratedEntity;
};

} // namespace arcade
