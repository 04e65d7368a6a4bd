#include "engine/physics/BoxCollider.h"

#include "engine/core/Fields.h"
#include "engine/physics/BulletConvert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <algorithm>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    size_ = size;
    ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const glm::vec3& scale) const {
    const glm::vec3 half = glm::max(glm::abs(size_) * scale * 0.5f, glm::vec3(1e-4f));
    auto shape = std::make_unique<btBoxShape>(bullet::ToBt(half));
    // Bullet keeps the margin inside the box; a thin box needs a thinner one to stay box-shaped.
    shape->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
    return shape;
}

void BoxCollider::Reflect(Fields& f) {
    Collider::Reflect(f);
    f("Size", size_).Alias("size");
}

ENGINE_COMPONENT(BoxCollider);

} // namespace engine
