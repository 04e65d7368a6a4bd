#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

class btRigidBody;

namespace engine {

class PhysicsWorld;
struct BodyRecord;

enum class ForceMode {
    Force,          // newtons, spread over the next step
    Impulse,        // newton-seconds, at once
    VelocityChange, // metres per second, at once, whatever the mass
    Acceleration,   // metres per second squared over the next step, whatever the mass
};
ENGINE_ENUM_NAMES(ForceMode, "Force", "Impulse", "VelocityChange", "Acceleration");

enum class RigidbodyInterpolation { None, Interpolate };
ENGINE_ENUM_NAMES(RigidbodyInterpolation, "None", "Interpolate");

// Bullet sweeps every continuous body against everything it can hit, so the two continuous modes behave
// the same; both keep fast bodies from passing through thin ones.
enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic };
ENGINE_ENUM_NAMES(CollisionDetectionMode, "Discrete", "Continuous", "ContinuousDynamic");

// Axes a body may not move along or turn about; content writes the sum of the bits.
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(c)) == static_cast<uint32_t>(c);
}

// A body simulated by Bullet. It moves its object, and with it the colliders on the object and on the
// children that have no body of their own. A transform moved by code teleports a dynamic body and moves
// a kinematic one kinematically (pushing what it meets). Angular velocities are in radians per second.
class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return mass_; }
    void SetMass(float mass);
    bool IsKinematic() const { return isKinematic_; }
    void SetIsKinematic(bool kinematic);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    // Exponential slowing: with drag d the velocity decays as exp(-d t).
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);
    RigidbodyInterpolation Interpolation() const { return interpolation_; }
    void SetInterpolation(RigidbodyInterpolation mode) { interpolation_ = mode; }
    CollisionDetectionMode CollisionDetection() const { return collisionDetection_; }
    void SetCollisionDetection(CollisionDetectionMode mode);
    RigidbodyConstraints Constraints() const { return constraints_; }
    void SetConstraints(RigidbodyConstraints constraints);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);
    // The simulated pose (which an interpolated transform trails).
    glm::vec3 Position() const;
    glm::quat Rotation() const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // Moves the body to the pose at the next step: kinematically for a kinematic body, as a teleport
    // (keeping its velocity) for a dynamic one.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

    // Bullet's body while this one is enabled, for diagnostics; null otherwise.
    btRigidBody* BulletBody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnParentChanged() override;
    void Reflect(Fields& f) override;

private:
    // The world links the record while the body is enabled and takes the moves asked for.
    friend class PhysicsWorld;

    void Changed();

    float mass_ = 1.f;
    float drag_ = 0.f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
    CollisionDetectionMode collisionDetection_ = CollisionDetectionMode::Discrete;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;

    BodyRecord* record_ = nullptr; // the physics world's, while enabled
    bool hasMovePosition_ = false;
    bool hasMoveRotation_ = false;
    glm::vec3 movePosition_{0.f};
    glm::quat moveRotation_{1.f, 0.f, 0.f, 0.f};
};

} // namespace engine
