/*
 * Builds a Bullet capsule from a radius, a whole height and an axis. The setters store their value
 * and report it through ShapeChanged, and MakeShape applies the object's scale when the shape is
 * built.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Fields.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    direction_ = direction;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const glm::vec3& scale) const {
    const int axis = static_cast<int>(direction_);
    const float along = scale[axis];
    // For Y, axis 1, these are the scales of Z and X. The larger wins because a capsule's
    // cross-section must stay round.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::abs(radius_) * across, 1e-4f);
    // Bullet's height excludes the caps: radius 0.5 and height 2 leave a cylinder of 1, while
    // height 0.6 leaves 0, a sphere.
    const float cylinder = std::max(std::abs(height_) * along - 2.f * radius, 0.f);
    switch (direction_) {
    case Axis::X:
        return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case Axis::Z:
        return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    case Axis::Y:
        break;
    }
    return std::make_unique<btCapsuleShape>(radius, cylinder);
}

void CapsuleCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("Radius", radius_).Alias("radius");
    f("Height", height_).Alias("height");
    f("Direction", direction_).Alias("direction");
}

ENGINE_COMPONENT(CapsuleCollider);

} // namespace engine
