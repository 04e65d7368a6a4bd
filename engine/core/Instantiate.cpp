/*
 * Clones an object tree in a fixed order: build it detached, place it, then attach it to a world.
 * The overloads share that path and differ in the placement they pass, where a null position or
 * rotation means none was asked for. The clone map lives for one call and links originals to their
 * clones.
 */
#include "engine/core/Instantiate.h"

#include "engine/core/Cloner.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Sets the clone's local transform before it is attached, so OnCreate already sees where it is.
void Place(SceneObject& clone, const SceneObject& original, SceneObject* parent, const glm::vec3* position,
           const glm::quat* rotation) {
    Transform& t = clone.GetTransform();
    const Transform& from = original.GetTransform();
    if (!parent) {
        // With no parent, local and world space coincide, so world values can be set as local
        // ones.
        t.SetLocalPosition(position ? *position : from.Position());
        t.SetLocalRotation(rotation ? *rotation : from.Rotation());
        t.SetLocalScale(from.LossyScale());
        return;
    }
    // The requested position is in world space, so it is converted to the parent's; without one,
    // the clone's local position stays.
    if (position)
        t.SetLocalPosition(parent->GetTransform().InverseTransformPoint(*position));
    // Undoes the parent's rotation first: under a parent turned 90 degrees, a requested 120 about
    // the same axis becomes a local 30.
    if (rotation)
        t.SetLocalRotation(glm::inverse(parent->GetTransform().Rotation()) * *rotation);
}

World& WorldFor(SceneObject* parent) {
    if (parent && parent->GetScene())
        return parent->GetScene()->GetWorld();
    return World::Current();
}

SceneObject& CloneAndAttach(const SceneObject& original, SceneObject* parent, const glm::vec3* position,
                            const glm::quat* rotation, CloneMap& map) {
    std::unique_ptr<SceneObject> clone = Cloner::CloneDetached(original, &map);
    Place(*clone, original, parent, position, rotation);
    return WorldFor(parent).Attach(std::move(clone), parent);
}
} // namespace

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent) {
    CloneMap map;
    return CloneAndAttach(original, parent, nullptr, nullptr, map);
}

SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent) {
    CloneMap map;
    return CloneAndAttach(original, parent, &position, &rotation, map);
}

namespace detail {
Component& InstantiateComponent(const Component& component, SceneObject* parent, const glm::vec3* position,
                                const glm::quat* rotation) {
    CloneMap map;
    CloneAndAttach(component.Owner(), parent, position, rotation, map);
    // Cloning filled the map, which leads from the original component to its counterpart.
    return *static_cast<Component*>(map.CloneOf(component));
}
} // namespace detail

} // namespace engine
