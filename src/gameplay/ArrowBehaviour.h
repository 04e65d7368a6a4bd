#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <memory>

namespace engine {
class Collider;
class Material;
class RigidBody;
} // namespace engine

namespace volley {

// One arrow of a volley. In flight its mesh points along its velocity and an upward force carries it;
// it stops in the first solid collider its trigger enters. An arrow in an enemy's body sticks in the
// limb and kills the enemy (a ragdoll falls, a one-piece enemy dies at once); every arrow that stops
// in a collider this way removes itself two seconds later.
class ArrowBehaviour : public Component {
public:
    static constexpr const char* RAGDOLL_LAYER = "PlayerBody";
    static constexpr const char* SIMPLE_ENEMY_LAYER = "SimpleEnemy";
    // Game seconds from the launch until the trail shows.
    static constexpr float TRAIL_DELAY = 0.2f;
    // Game seconds from entering a collider until the arrow is gone.
    static constexpr float DESTROY_DELAY = 2.f;
    // Below this speed the mesh keeps its direction: a resting arrow has none to follow.
    static constexpr float MIN_TURN_SPEED = 0.1f;

    // Newtons upward on every physics step of the flight.
    float UpForce = 0.f;
    // Given to the body of an enemy this arrow kills.
    std::shared_ptr<Material> DeadMaterial;
    // The arrow's own trigger, turned off once it is in a body.
    Ref<Collider> ThisCollider;
    // Inactive until TRAIL_DELAY after the launch.
    Ref<SceneObject> TrailParticles;

    // Called at the launch: starts the trail's delay.
    void Shoot();

    void OnCreate() override;
    void OnUpdate() override;
    void OnPhysicsStep() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    Routine EnableTrailParticles();
    Routine DestroyCoroutine();
    // Sticks in the limb and, the first time the enemy is hit, turns it into a falling ragdoll.
    void HitRagdoll(Collider& limb);
    void HitSimpleEnemy(Collider& body);

    RigidBody* thisRigidbody = nullptr;
    // The visible mesh, turned along the flight.
    Ref<Transform> thisTransform;
};

} // namespace volley
