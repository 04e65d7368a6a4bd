#pragma once

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <type_traits>

namespace engine {

// Clones an object tree (a prefab template or a live object) and places the clone under `parent`, or as
// a root of the active scene. Under a parent the clone keeps the original's local position, rotation
// and scale; without one it takes the original's world ones. Names, tags, layers, active and enabled
// flags and the reflected fields are copied; references (Ref fields, event targets) into the cloned
// tree point to the clone's counterparts, references outside it stay. OnCreate and OnEnable run
// after the whole clone is built and attached.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
// Places the clone at a world position and rotation.
SceneObject& Instantiate(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                         SceneObject* parent = nullptr);

namespace detail {
Component& InstantiateComponent(const Component& component, SceneObject* parent, const glm::vec3* position,
                                const glm::quat* rotation);
}

// Clones the component's object and returns the clone's matching component.
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& component, SceneObject* parent = nullptr) {
    return static_cast<T&>(detail::InstantiateComponent(component, parent, nullptr, nullptr));
}
template <class T>
requires std::is_base_of_v<Component, T> T& Instantiate(const T& component, const glm::vec3& position,
                                                        const glm::quat& rotation,
                                                        SceneObject* parent = nullptr) {
    return static_cast<T&>(detail::InstantiateComponent(component, parent, &position, &rotation));
}

} // namespace engine
