/*
 * Builds Bullet's sphere from the stored radius and the object's scale, and reports a changed
 * radius through ShapeChanged().
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Fields.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const glm::vec3& scale) const {
    const float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 at scale (1, 3, 2) gives 1.5; a zero radius still yields a tiny sphere.
    return std::make_unique<btSphereShape>(std::max(std::abs(radius_) * s, 1e-4f));
}

void SphereCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("Radius", radius_).Alias("radius");
}

ENGINE_COMPONENT(SphereCollider);

} // namespace engine
