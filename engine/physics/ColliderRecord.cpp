/*
 * Finds the Bullet object and world pose for a collider: its own object comes first, otherwise its
 * body's, so one must be set.
 */
#include "engine/physics/ColliderRecord.h"

#include "engine/physics/BodyRecord.h"
#include "engine/physics/BulletConvert.h"

namespace engine {

btCollisionObject& ColliderRecord::Owner() const {
    return object ? *object : *body->body;
}

btTransform ColliderRecord::Pose() const {
    if (object)
        return object->getWorldTransform();
    return body->body->getWorldTransform() * bullet::ToBt(localPosition, localRotation);
}

} // namespace engine
