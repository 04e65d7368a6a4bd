#pragma once

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RigidBody.h"
#include "src/Namespace.h"
#include "src/gameplay/ColliderType.h"

#include <memory>

namespace engine {
class Material;
}

namespace volley {

// A trigger blade: what enters it on one of the mask's layers is cut in two by the plane through this
// object whose normal is its right direction, and the halves are pushed apart along that normal.
class MeshCutter : public Component {
public:
    LayerMask layerMask;
    // Empty: the cut faces take the victim's own material.
    std::shared_ptr<Material> cutMaterial;
    bool addRigidbody = true;
    bool useGravity = true;
    CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
    float force = 3.f;
    float randomDirectionTorque = 0.1f;
    volley::ColliderType colliderType = volley::ColliderType::meshCollider;
    // Seconds until both halves are destroyed; zero or less keeps them.
    float destroyAfter = -1.f;

    void Cut(SceneObject& victim);

    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    void MakeBody(SceneObject& half, int layer, float side);
    void AddCollider(SceneObject& half);
};

} // namespace volley
