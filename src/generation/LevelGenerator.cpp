/*
 * Clones a level template, has the positioner place the clone and records it twice: in a map from
 * level number to clones, used for lookup and clearing, and in the collector. A level can have
 * several clones, kept in the order they were made, so the front one is the oldest. The clearing
 * functions here pass clones to Discard, which takes them out of the collector and destroys them,
 * while the caller updates the map. Forms without a level number ask LevelManager at the moment of
 * the call.
 */
#include "src/generation/LevelGenerator.h"

#include "engine/core/Errors.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelManager.h"
#include "src/generation/LevelInfo.h"

namespace arcade {

ENGINE_COMPONENT(LevelGenerator);

int LevelGenerator::CurrentLevel() {
    return LevelManager::Instance()->Level();
}

Ref<SceneObject> LevelGenerator::Generate(const Ref<SceneObject>& entity, int level) {
    // Both are required; checked first so a failure leaves no clone behind.
    const SceneObject& original = *entity;
    DefaultCollector& keeper = Collector();

    SceneObject& clone = Instantiate(original);
    clone.SetActive(true);
    clone.AddComponent<LevelInfo>().SetLevel(level);
    const Ref<SceneObject> made(&clone);
    // Placed before it is collected: LevelGenerationManager takes the last collected clone as its
    // end point, so that point moves on only when the clone is already in position.
    Positioner().Place(LevelPositioner::Data(Ref<LevelGenerator>(this), made, lastGeneratedEntity));
    level_generatedEntity_relations[level].push_back(made);
    keeper.Collect(made);
    return made;
}

Ref<SceneObject> LevelGenerator::Generate(const Ref<SceneObject>& entity) {
    return Generate(entity, CurrentLevel());
}

const std::vector<Ref<SceneObject>>* LevelGenerator::GetLevels(int level) const {
    const auto it = level_generatedEntity_relations.find(level);
    // The pointer leads into the map itself. It must not be used after the level is cleared, and
    // later generating or ClearFirst changes the list it shows.
    return it == level_generatedEntity_relations.end() ? nullptr : &it->second;
}

const std::vector<Ref<SceneObject>>* LevelGenerator::GetLevels() const {
    return GetLevels(CurrentLevel());
}

Ref<SceneObject> LevelGenerator::GetLevel(int level) const {
    const std::vector<Ref<SceneObject>>* clones = GetLevels(level);
    // A list can be present but empty, because ClearFirst leaves the map entry in place after
    // taking out its last clone.
    return clones && !clones->empty() ? clones->front() : Ref<SceneObject>();
}

Ref<SceneObject> LevelGenerator::GetLevel() const {
    return GetLevel(CurrentLevel());
}

void LevelGenerator::Clear() {
    for (const auto& [level, clones] : level_generatedEntity_relations)
        for (const Ref<SceneObject>& clone : clones)
            Discard(clone);
    level_generatedEntity_relations.clear();
}

void LevelGenerator::Clear(int level) {
    const auto it = level_generatedEntity_relations.find(level);
    if (it == level_generatedEntity_relations.end())
        return;
    for (const Ref<SceneObject>& clone : it->second)
        Discard(clone);
    level_generatedEntity_relations.erase(it);
}

bool LevelGenerator::ClearFirst(int level) {
    const auto it = level_generatedEntity_relations.find(level);
    if (it == level_generatedEntity_relations.end() || it->second.empty())
        return false;
    // Copied rather than bound as a reference: the erase below shifts the list, and a reference to
    // the front would then no longer mean this clone.
    const Ref<SceneObject> first = it->second.front();
    it->second.erase(it->second.begin());
    Discard(first);
    return true;
}

void LevelGenerator::Discard(const Ref<SceneObject>& clone) {
    // A run builds levels without end: a cleared clone left in the collector's list would keep an entry
    // per level for the whole run. The clone is destroyed even when the collector no longer lists it.
    if (DefaultCollector* keeper = collector.Get(); keeper && clone)
        keeper->Clear(clone);
    Destroy(clone);
}

bool LevelGenerator::ClearFirst() {
    return ClearFirst(CurrentLevel());
}

void LevelGenerator::Initialize() {
    // Must come before the base call, which initializes whatever the slot holds. A positioner set
    // there earlier is replaced.
    positioner = LevelPositioner();
    Base::Initialize();
}

void LevelGenerator::ResetPosition() {
    throw NotImplementedError();
}

} // namespace arcade
