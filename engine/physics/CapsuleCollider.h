#pragma once

#include "engine/core/EnumNames.h"
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along one local axis; `height` is the whole length, caps included, and never less than
// the diameter.
class CapsuleCollider : public Collider {
public:
    enum class Axis { X, Y, Z };

    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    Axis Direction() const { return direction_; }
    void SetDirection(Axis direction);

    void Reflect(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.f;
    Axis direction_ = Axis::Y;
};

ENGINE_ENUM_NAMES(CapsuleCollider::Axis, "X", "Y", "Z");

} // namespace engine
