/*
 * Sizes the character's collider, casts down for ground and drives the rigid body. OnCreate finds
 * or adds the components, then builds and calibrates the sensor from them. In each physics step
 * CheckForGround must run before SetVelocity, because it computes the height correction that
 * SetVelocity adds. The size setters reshape the collider and recalibrate the sensor, whose ranges
 * follow from the same height and step ratio; writing those fields directly does neither.
 */
#include "src/movement/MoverPhysics.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/DebugDraw.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(MoverPhysics);

void MoverPhysics::Reflect(Fields& f) {
    f("StepHeightRatio", stepHeightRatio).Alias("stepHeightRatio");
    f("ColliderHeight", colliderHeight).Alias("colliderHeight");
    f("ColliderThickness", colliderThickness).Alias("colliderThickness");
    f("ColliderOffset", colliderOffset).Alias("colliderOffset");
    f("SensorType", sensorType).Alias("sensorType");
    f("SensorRadiusModifier", sensorRadiusModifier).Alias("sensorRadiusModifier");
    f("IsInDebugMode", isInDebugMode).Alias("isInDebugMode");
    f("SensorArrayRows", sensorArrayRows).Alias("sensorArrayRows");
    f("SensorArrayRayCount", sensorArrayRayCount).Alias("sensorArrayRayCount");
    f("SensorArrayRowsAreOffset", sensorArrayRowsAreOffset).Alias("sensorArrayRowsAreOffset");
    f("IsUsingExtendedSensorRange", IsUsingExtendedSensorRange);
}

void MoverPhysics::OnCreate() {
    Setup();
    // The sensor is built on the transform and collider that Setup has just provided, so Setup has
    // to come first.
    sensor = std::make_unique<GroundSensor>(*tr, *col);
    RecalculateColliderDimensions();
    RecalibrateSensor();
}

void MoverPhysics::Setup() {
    tr = &GetTransform();
    col = GetComponent<Collider>();
    if (!col)
        col = &Owner().AddComponent<CapsuleCollider>();
    rig = GetComponent<RigidBody>();
    if (!rig)
        rig = &Owner().AddComponent<RigidBody>();
    // Looked up after a missing collider has been added, so the new capsule is found too. Sizing
    // uses the first of box, sphere and capsule that exists.
    boxCollider = GetComponent<BoxCollider>();
    sphereCollider = GetComponent<SphereCollider>();
    capsuleCollider = GetComponent<CapsuleCollider>();
    // The controller turns the character and applies gravity itself.
    rig->SetConstraints(RigidbodyConstraints::FreezeRotation);
    rig->SetUseGravity(false);
}

void MoverPhysics::RecalculateColliderDimensions() {
    // A size setter may be called before OnCreate; the components are then fetched here, and the
    // sensor is left for OnCreate to build.
    if (!col) {
        Setup();
        if (!col) {
            Log::Warning("There is no collider attached to " + Owner().Name() + "!");
            return;
        }
    }
    const float h = colliderHeight;
    const float r = stepHeightRatio;
    if (boxCollider) {
        // The offset is in multiples of the height, and the centre moves up by half the free space
        // so the top stays in place. With height 2, ratio 0.25 and no offset, the collider is 1.5
        // tall around 0.25, from -0.5 to 1, leaving 0.5 free above the foot point at -1.
        glm::vec3 center = colliderOffset * h;
        center.y += r * h * 0.5f;
        boxCollider->SetSize({colliderThickness, h * (1.f - r), colliderThickness});
        boxCollider->SetCenter(center);
    } else if (sphereCollider) {
        float radius = h * 0.5f;
        glm::vec3 center = colliderOffset * h;
        center.y += r * radius;
        sphereCollider->SetRadius(radius * (1.f - r));
        sphereCollider->SetCenter(center);
    } else if (capsuleCollider) {
        glm::vec3 center = colliderOffset * h;
        float radius = colliderThickness * 0.5f;
        center.y += r * h * 0.5f;
        const float height = h * (1.f - r);
        // A capsule cannot be narrower in height than its two round ends: at height 2 and ratio
        // 0.75 it is 0.5 tall, so a radius of 0.5 becomes 0.25.
        radius = std::min(radius, height * 0.5f);
        capsuleCollider->SetRadius(radius);
        capsuleCollider->SetHeight(height);
        capsuleCollider->SetCenter(center);
    }
    if (sensor)
        RecalibrateSensor();
}

void MoverPhysics::RecalibrateSensor() {
    if (!sensor)
        return;
    // Only the x scale is read, so the ranges assume an object scaled evenly on its axes.
    const float scale = tr->LocalScale().x;
    const float h = colliderHeight;
    const float r = stepHeightRatio;

    sensor->SetCastOrigin(tr->TransformPoint(col->Center()));
    sensor->SetCastDirection(GroundSensor::CastDirection::Down);
    RecalculateSensorLayerMask();
    sensor->SetCastType(sensorType);

    // The upper limits keep the cast sphere, which starts at the collider's centre, from reaching
    // below the collider. The defaults give 0.4, under the limit of about 0.749.
    float radius = colliderThickness * 0.5f * sensorRadiusModifier;
    const float safety = 0.999f;
    if (boxCollider)
        radius = std::clamp(radius, 0.001f, boxCollider->Size().y * 0.5f * safety);
    else if (sphereCollider)
        radius = std::clamp(radius, 0.001f, sphereCollider->Radius() * safety);
    else if (capsuleCollider)
        radius = std::clamp(radius, 0.001f, capsuleCollider->Height() * 0.5f * safety);
    sensor->SetSphereCastRadius(radius * scale);

    // From the collider's centre down to the foot point.
    const float length = h * r + h * (1.f - r) * 0.5f;
    // The default length is 0.5 + 0.75 = 1.25. The extra thousandth lets ground exactly at
    // standing height register despite rounding. Check sets its own length before each cast.
    baseSensorRange = length * (1.f + 0.001f) * scale;
    sensor->SetCastLength(length * scale);

    sensor->ArrayRows = sensorArrayRows;
    sensor->ArrayRayCount = sensorArrayRayCount;
    sensor->OffsetArrayRows = sensorArrayRowsAreOffset;
    sensor->IsInDebugMode = isInDebugMode;
    sensor->CalculateRealDistance = true;
    sensor->CalculateRealSurfaceNormal = true;
    sensor->RecalibrateRaycastArrayPositions();
    raycastArrayPreviewPositions =
        GroundSensor::ArrayPositions(sensorArrayRows, sensorArrayRayCount, sensorArrayRowsAreOffset, 1.f);
}

// The sensor sees the layers this object collides with, so it does not stand on things it would
// pass through. Changes to the collision settings are picked up only when the mask is rebuilt, on
// a layer change or a recalibration.
void MoverPhysics::RecalculateSensorLayerMask() {
    const int layer = Owner().Layer();
    PhysicsWorld& physics = PhysicsWorld::Current();
    LayerMask mask;
    for (int i = 0; i < 32; ++i)
        if (!physics.GetIgnoreLayerCollision(layer, i))
            mask = mask.With(i);
    const int ignoreRaycast = LayerMask::NameToLayer("Ignore Raycast");
    // A negative index means no layer has that name, so there is nothing to take out.
    if (ignoreRaycast >= 0)
        mask = mask.Without(ignoreRaycast);
    sensor->SetLayerMask(mask);
    currentLayer = layer;
}

void MoverPhysics::CheckForGround() {
    if (Owner().Layer() != currentLayer)
        RecalculateSensorLayerMask();
    Check();
}

void MoverPhysics::Check() {
    // Cleared first, so a cast that finds nothing leaves no old correction for SetVelocity to add.
    currentGroundAdjustmentVelocity = glm::vec3(0.f);
    const float scale = tr->LocalScale().x;
    const float h = colliderHeight;
    const float r = stepHeightRatio;
    float length = baseSensorRange;
    // The extension equals the step height, by default 1.25125 + 0.5, so a grounded character
    // keeps contact while going down a step of that size.
    if (IsUsingExtendedSensorRange)
        length += h * scale * r;
    sensor->SetCastLength(length);
    sensor->Cast();
    if (!sensor->HasDetectedHit()) {
        isGrounded = false;
        return;
    }
    isGrounded = true;
    const float distance = sensor->GetDistance();
    const float target = h * scale * (1.f - r) * 0.5f + h * scale * r;
    const float step = Time::fixedDeltaTime();
    if (step > 0.f)
        currentGroundAdjustmentVelocity = tr->Up() * ((target - distance) / step);
}

void MoverPhysics::SetVelocity(const glm::vec3& velocity) {
    // The correction goes only to the body; the controller's saved velocity does not include it,
    // so following uneven ground does not show up in its reported speeds.
    if (rig)
        rig->SetVelocity(velocity + currentGroundAdjustmentVelocity);
}

void MoverPhysics::SetColliderHeight(float newColliderHeight) {
    if (colliderHeight == newColliderHeight)
        return;
    colliderHeight = newColliderHeight;
    RecalculateColliderDimensions();
}

void MoverPhysics::SetStepHeightRatio(float newStepHeightRatio) {
    // Outside 0 to 1 the collider height or the free space below it would turn negative.
    stepHeightRatio = std::clamp(newStepHeightRatio, 0.f, 1.f);
    RecalculateColliderDimensions();
}

void MoverPhysics::OnLateUpdate() {
    if (!isInDebugMode || !sensor || !sensor->HasDetectedHit())
        return;
    // Shows the hit of the latest cast: a line from the cast origin to the ground point, and the
    // ground normal from there.
    const glm::vec3 point = sensor->GetPosition();
    DebugDraw::Line(sensor->CastOriginWorld(), point, Color{0.f, 1.f, 0.f, 1.f});
    DebugDraw::Ray(point, sensor->GetNormal(), Color{1.f, 0.f, 0.f, 1.f});
}

} // namespace arcade
