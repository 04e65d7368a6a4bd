#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/GroundSensor.h"
#include "engine/physics/LayerMask.h"
#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>
#include <memory>
#include <vector>

namespace engine {
class BoxCollider;
class CapsuleCollider;
class Collider;
class RigidBody;
class SphereCollider;
class Transform;
} // namespace engine

namespace arcade {

// The body of a moving character: shapes its collider so that the lower part is left free for steps,
// senses the ground with a downward cast every physics step and turns the velocity the controller
// asks for into the rigid body's velocity plus a correction that holds the character at its standing
// height above the ground.
class MoverPhysics : public Component {
public:
    using SensorType = GroundSensor::CastType;

    void CheckForGround();
    bool IsGrounded() const { return isGrounded; }
    void SetVelocity(const glm::vec3& velocity);
    void SetExtendSensorRange(bool isExtended) { IsUsingExtendedSensorRange = isExtended; }
    void SetColliderHeight(float newColliderHeight);
    void SetStepHeightRatio(float newStepHeightRatio);
    glm::vec3 GetGroundNormal() const { return sensor ? sensor->GetNormal() : glm::vec3(0, 1, 0); }
    glm::vec3 GetGroundPoint() const { return sensor ? sensor->GetPosition() : glm::vec3(0.f); }
    Collider* GetGroundCollider() const { return sensor ? sensor->GetCollider() : nullptr; }

    float StepHeightRatio() const { return stepHeightRatio; }
    float ColliderHeight() const { return colliderHeight; }
    float BaseSensorRange() const { return baseSensorRange; }
    glm::vec3 GroundAdjustmentVelocity() const { return currentGroundAdjustmentVelocity; }
    const GroundSensor* Sensor() const { return sensor.get(); }
    LayerMask CastMask() const { return sensor ? sensor->GetLayerMask() : LayerMask(); }

    void OnCreate() override;
    void OnLateUpdate() override;
    void Reflect(Fields& f) override;

    float stepHeightRatio = 0.25f;
    float colliderHeight = 2.f;
    float colliderThickness = 1.f;
    glm::vec3 colliderOffset{0.f};
    BoxCollider* boxCollider = nullptr;
    SphereCollider* sphereCollider = nullptr;
    CapsuleCollider* capsuleCollider = nullptr;
    SensorType sensorType = SensorType::Raycast;
    float sensorRadiusModifier = 0.8f;
    int currentLayer = 0;
    bool isInDebugMode = false;
    int sensorArrayRows = 1;
    int sensorArrayRayCount = 6;
    bool sensorArrayRowsAreOffset = false;
    std::vector<glm::vec3> raycastArrayPreviewPositions;
    bool isGrounded = false;
    bool IsUsingExtendedSensorRange = true;
    float baseSensorRange = 0.f;
    glm::vec3 currentGroundAdjustmentVelocity{0.f};

private:
    void Setup();
    void RecalculateColliderDimensions();
    void RecalibrateSensor();
    void RecalculateSensorLayerMask();
    void Check();

    Collider* col = nullptr;
    Ref<RigidBody> rig;
    Transform* tr = nullptr;
    std::unique_ptr<GroundSensor> sensor;
};

} // namespace arcade
