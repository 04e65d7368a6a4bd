#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsMaterial.h"
#include "engine/physics/RaycastHit.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>

class btCollisionShape;

namespace engine {

class PhysicsWorld;
class RigidBody;
struct ColliderRecord;

// The base of the collider shapes. A collider belongs to the nearest enabled RigidBody on its object or
// above it; without one it is static. Its size follows the object's scale.
class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    glm::vec3 Center() const { return center_; }
    void SetCenter(const glm::vec3& center);
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    const PhysicsMaterial& Material() const { return material_; }
    void SetMaterial(const PhysicsMaterial& material);

    // The body this collider moves with, or null when it is static.
    RigidBody* AttachedRigidbody() const;
    // The world-space box around the collider as the physics world has it now.
    Bounds WorldBounds() const;
    // Casts a ray against this collider only, whatever its layer; disabled colliders are never hit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity()) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;
    void Reflect(Fields& f) override;

protected:
    // The Bullet shape at the given absolute object scale, centred on the collider's own origin.
    virtual std::unique_ptr<btCollisionShape> MakeShape(const glm::vec3& scale) const = 0;
    // A size field changed: the shape is rebuilt before the next step or cast.
    void ShapeChanged();

private:
    // The world links the record while the collider is enabled, and builds its shape.
    friend class PhysicsWorld;

    // The pose of the shape's centre in world space.
    void WorldPose(glm::vec3& position, glm::quat& rotation) const;

    glm::vec3 center_{0.f};
    bool isTrigger_ = false;
    PhysicsMaterial material_;

    ColliderRecord* record_ = nullptr; // the physics world's, while enabled
};

} // namespace engine
