#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <array>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

class btCollisionObject;
class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Joint;
class RigidBody;
struct BodyRecord;
struct ColliderRecord;
class World;

// The World's physics service: one Bullet dynamics world, the bodies, colliders and joints enabled in
// the scenes, the layer collision matrix, casts and contact events. Each physics step of the frame loop
// pushes transforms moved by code and changed bodies into Bullet, makes exactly one Bullet step of the
// fixed delta time, writes the simulated poses back and then delivers the contact events.
class PhysicsWorld : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Physics;

    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The service of that World (or of the current one), set up from its content settings on first use.
    static PhysicsWorld& Of(World& world);
    static PhysicsWorld& Current();

    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);

    // Bodies slower than both thresholds for two seconds go to sleep.
    void SetSleepThresholds(float linear, float angular);
    float LinearSleepThreshold() const { return linearSleep_; }
    float AngularSleepThreshold() const { return angularSleep_; }

    // The layer collision matrix; symmetric, everything collides by default. Changes apply to the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    LayerMask CollidesWith(int layer) const;
    // Starts as the settings' "collisionMatrix".
    void SetCollisionMatrix(const std::array<uint32_t, 32>& collidesWith);

    // Casts see the scene as it is now: bodies, colliders and layers changed since the last step count.
    // A zero or negative direction hits nothing.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                 float maxDistance = kInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggers triggers = QueryTriggers::Ignore);
    // Every collider along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = kInfinity,
                                       LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                       QueryTriggers triggers = QueryTriggers::Ignore);
    // Sweeps a sphere; a collider the sphere already overlaps at the start is not reported.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                    float maxDistance = kInfinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                    QueryTriggers triggers = QueryTriggers::Ignore);
    // Colliders touching or inside the sphere, in instance-id order.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         LayerMask mask = LayerMask::Everything(),
                                         QueryTriggers triggers = QueryTriggers::Ignore);

    // The number of physics steps made so far.
    uint64_t StepCount() const { return stepCount_; }
    // The enabled colliders, in instance-id order.
    std::vector<const Collider*> Colliders() const;
    // The contact points of the colliding pairs (triggers have none) as the last step left them, in the
    // order their contacts began.
    std::vector<ContactPoint> LastStepContacts() const;
    // Bullet itself, for benchmarks and diagnostics; do not add objects to it behind the engine's back.
    btDiscreteDynamicsWorld& BulletWorld();

    void OnFrameBegin(World& world) override;
    void OnPhysicsStep(World& world, float fixedDeltaTime) override;
    void OnInput(World& world) override;

    // Plumbing for the physics components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void ColliderChanged(Collider& c);
    void ReattachSubtree(SceneObject& root);
    void AddBody(RigidBody& b);
    void RemoveBody(RigidBody& b);
    void BodyChanged(RigidBody& b);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j);
    // Applies pending changes to Bullet; steps and casts call it first.
    void Flush();

private:
    struct Impl;
    struct ContactPair;
    struct PairKey {
        uint64_t a, b;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const noexcept {
            return std::hash<uint64_t>()(k.a * 0x9E3779B97F4A7C15ull ^ k.b);
        }
    };

    // The records the components are linked to while they are in this world.
    static BodyRecord* RecordOf(const RigidBody& b);
    static ColliderRecord* RecordOf(const Collider& c);
    bool Has(const RigidBody& b) const;

    void Setup(World& world);
    // Membership
    BodyRecord* BodyFor(Collider& c) const;
    void Attach(ColliderRecord& c, BodyRecord* body);
    void Detach(ColliderRecord& c);
    // A static collider's or a trigger's Bullet object of its own, in the world and the standalone list.
    void MakeOwnObject(ColliderRecord& c);
    void DropOwnObject(ColliderRecord& c);
    void Reattach(ColliderRecord& c);
    void MarkChanged(BodyRecord& b);
    void DropConstraint(Joint& j);
    // Building Bullet's side
    void RebuildShape(ColliderRecord& c);
    void RebuildBody(BodyRecord& b);
    void PlaceStandalone(ColliderRecord& c);
    void RefreshFilters();
    void RefreshJoints();
    void SortBodies();
    // The step
    void PushTransforms();
    void WriteBack();
    // Contacts
    void GatherContacts();
    // The pair of two colliders, made (and listed in `fresh`) when it is new, marked as touching since
    // `began` (a fraction of the step).
    ContactPair& TouchPair(Collider& c0, Collider& c1, bool trigger, std::vector<ContactPair*>& fresh,
                           float began = 1.f);
    void RecordSweepStarts();
    std::unordered_map<const btCollisionObject*, std::vector<btCollisionObject*>> SweepCandidates() const;
    void GatherSweptTriggers(std::vector<ContactPair*>& fresh);
    void DeliverContacts(World& world);
    void EndPairsOf(Collider& c);
    void DeliverPairEvent(ContactPair& pair, int kind);

    std::unique_ptr<Impl> impl_;
    World* world_ = nullptr;
    glm::vec3 gravity_{0.f, -9.81f, 0.f};
    float linearSleep_ = 0.2f;
    float angularSleep_ = 0.2f;
    std::array<uint32_t, 32> collidesWith_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_; // enabled bodies, parents before children
    std::unordered_map<const Collider*, std::unique_ptr<ColliderRecord>> colliders_; // enabled colliders
    std::vector<ColliderRecord*>
        standalone_; // colliders with an object of their own (static ones and triggers)
    std::vector<Joint*> joints_;
    std::vector<BodyRecord*> dirtyBodies_;
    bool dirty_ = false;
    bool bodiesUnsorted_ = false;
    bool filtersDirty_ = false;
    bool jointsDirty_ = false;
    bool delivering_ = false;

    std::unordered_map<PairKey, std::unique_ptr<ContactPair>, PairKeyHash> pairs_;
    std::vector<ContactPair*> pairOrder_; // in the order contacts began
    uint64_t pairSerial_ = 0;
    uint64_t stepCount_ = 0;
    double interpolationTime_ = 0.0;
    float lastStep_ = 0.02f;
};

} // namespace engine
