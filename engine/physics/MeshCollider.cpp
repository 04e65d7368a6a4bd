#include "engine/physics/MeshCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

namespace engine {

void MeshCollider::SetPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const glm::vec3& scale) const {
    // Fewer than four points enclose no volume; such a collider takes part in nothing.
    if (points_.size() < 4)
        return std::make_unique<btEmptyShape>();
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : points_)
        hull->addPoint(bullet::ToBt(p * scale), false);
    hull->recalcLocalAabb();
    // The margin rounds the hull outward; keep it small so the hull stays close to the points.
    hull->setMargin(0.005f);
    return hull;
}

void MeshCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("Points", points_).Alias("points");
}

ENGINE_COMPONENT(MeshCollider);

} // namespace engine
