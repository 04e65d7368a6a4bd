/*
 * Looks up the scene object or body behind a contact or ray hit; Object() needs a non-null
 * collider, Body() does not.
 */
#include "engine/physics/Collision.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

SceneObject& Collision::Object() const {
    return collider->Owner();
}

RigidBody* RaycastHit::Body() const {
    return collider ? collider->AttachedRigidbody() : nullptr;
}

} // namespace engine
