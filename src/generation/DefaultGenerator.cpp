/*
 * Turns a template into a placed, collected clone and tracks where the next one has to start. The
 * positioner moves the clone and records its interval, from which the generator takes the new end
 * point and copies its position to the marker.
 */
#include "src/generation/DefaultGenerator.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelManager.h"

namespace arcade {

ENGINE_COMPONENT(DefaultGenerator);

void DefaultGenerator::OnCreate() {
    if (!_root) {
        SceneObject& root = World::Current().CreateObject("[Root] " + Owner().Name());
        root.GetTransform().SetPosition(GetTransform().Position());
        _root = Ref<Transform>(&root.GetTransform());
    }
    SceneObject& marker = World::Current().CreateObject("[End Point] " + Owner().Name());
    _temporaryEndPoint = Ref<Transform>(&marker.GetTransform());
}

Ref<SceneObject> DefaultGenerator::Generate(const Ref<SceneObject>& entity, int entityNumber) {
    (void)entityNumber; // the number a piece was made for; placement does not depend on it
    // Both are required; checked first so a failure leaves no clone behind.
    const SceneObject& original = *entity;
    DefaultCollector& keeper = Collector();

    SceneObject& clone = Instantiate(original, &Root().Owner());
    const Ref<SceneObject> made(&clone);
    // Data holds its own copy of the previous interval, because Place overwrites
    // lastGeneratedEntity with the new piece's.
    Positioner().Place(DefaultPositioner::Data(Ref<DefaultGenerator>(this), made, lastGeneratedEntity));
    keeper.Collect(made);
    // This is already the new piece's ending, so Place has to run first.
    _endPoint = lastGeneratedEntity->Ending;
    if (_temporaryEndPoint)
        _temporaryEndPoint->SetPosition(_endPoint->Position());
    return made;
}

Ref<SceneObject> DefaultGenerator::Generate(const Ref<SceneObject>& entity) {
    const Ref<LevelManager> levels = LevelManager::Instance();
    return Generate(entity, levels ? levels->Level() : 0);
}

Transform& DefaultGenerator::EndPoint() {
    // The reference turns empty once its piece is destroyed; the marker still holds that piece's
    // last copied end position.
    if (!_endPoint)
        _endPoint = _temporaryEndPoint;
    return *_endPoint;
}

void DefaultGenerator::Initialize() {
    positioner = DefaultPositioner();
    Base::Initialize();
}

void DefaultGenerator::ResetPosition() {
    lastGeneratedEntity.reset();
    EndPoint().SetPosition(glm::vec3(0.f));
    // EndPoint() may be the last piece's ending and not the marker, so the marker is moved
    // separately.
    if (_temporaryEndPoint)
        _temporaryEndPoint->SetPosition(glm::vec3(0.f));
}

void DefaultGenerator::Reflect(Fields& fields) {
    Base::Reflect(fields);
    fields("Root", _root).Alias("_root");
}

} // namespace arcade
