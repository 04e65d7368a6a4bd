#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// Scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    void Reflect(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    float radius_ = 0.5f;
};

} // namespace engine
