#pragma once

#include "engine/physics/Collider.h"

#include <vector>

namespace engine {

// A convex hull around a list of points in the object's local space.
class MeshCollider : public Collider {
public:
    const std::vector<glm::vec3>& Points() const { return points_; }
    void SetPoints(std::vector<glm::vec3> points);

    void Reflect(Fields& f) override;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const override;

private:
    std::vector<glm::vec3> points_;
};

} // namespace engine
