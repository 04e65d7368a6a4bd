#pragma once

#include "engine/core/EnumNames.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/RaycastHit.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

class Collider;
class Transform;

// A downward probe for character movers: casts a single ray, a bundle of parallel rays or a sphere from
// a point that moves with the character and reports the ground it found. The character's own collider
// is never hit (its object sits on "Ignore Raycast" for the duration of a cast) and triggers never are.
// A plain object, owned and configured by the component that moves the character.
class GroundSensor {
public:
    enum class CastType { Raycast = 0, RaycastArray = 1, Spherecast = 2 };
    enum class CastDirection { Forward, Right, Up, Backward, Left, Down };

    GroundSensor(Transform& transform, Collider& collider);

    // Casts along the configured direction and keeps the results until the next cast.
    void Cast();

    bool HasDetectedHit() const { return hasDetectedHit_; }
    // From the cast origin to the hit point, measured along the cast direction.
    float GetDistance() const { return hitDistance_; }
    glm::vec3 GetNormal() const { return hitNormal_; }
    glm::vec3 GetPosition() const { return hitPosition_; }
    Collider* GetCollider() const { return hitCollider_; }

    // The origin is kept relative to the transform, so it travels with the character.
    void SetCastOrigin(const glm::vec3& worldPoint);
    glm::vec3 CastOriginWorld() const;
    void SetCastDirection(CastDirection direction) { direction_ = direction; }
    glm::vec3 CastDirectionWorld() const;
    void SetCastType(CastType type) { castType_ = type; }
    CastType GetCastType() const { return castType_; }
    void SetCastLength(float length) { castLength_ = length; }
    float CastLength() const { return castLength_; }
    void SetSphereCastRadius(float radius) { sphereRadius_ = radius; }
    float SphereCastRadius() const { return sphereRadius_; }
    void SetLayerMask(LayerMask mask) { layerMask_ = mask; }
    LayerMask GetLayerMask() const { return layerMask_; }

    int ArrayRows = 1;
    int ArrayRayCount = 6;
    bool OffsetArrayRows = false;
    // Reports the distance along the cast direction rather than the distance the shape travelled.
    bool CalculateRealDistance = true;
    // A sphere touches edges with its side; this takes the normal of the surface right under the hit.
    bool CalculateRealSurfaceNormal = true;
    bool IsInDebugMode = false;

    // Lays the ray array's start offsets out again after a change of rows, ray count or offsetting;
    // they are spread over the disc of the sphere-cast radius, perpendicular to the cast direction.
    void RecalibrateRaycastArrayPositions();
    // Start offsets of the array in the disc's own plane (x, z), for a radius of `radius`.
    static std::vector<glm::vec3> ArrayPositions(int rows, int raysPerRow, bool offsetRows, float radius);
    const std::vector<glm::vec3>& RaycastArrayPositions() const { return arrayPositions_; }

private:
    void Reset();
    void CastRay(const glm::vec3& origin, const glm::vec3& direction);
    void CastRayArray(const glm::vec3& origin, const glm::vec3& direction);
    void CastSphere(const glm::vec3& origin, const glm::vec3& direction);

    Transform& transform_;
    Collider& collider_;

    glm::vec3 localOrigin_{0.f};
    CastDirection direction_ = CastDirection::Down;
    CastType castType_ = CastType::Raycast;
    float castLength_ = 1.f;
    float sphereRadius_ = 0.2f;
    LayerMask layerMask_ = LayerMask::DefaultRaycastLayers();
    std::vector<glm::vec3> arrayPositions_;
    float arrayRadius_ = -1.f; // the radius arrayPositions_ was laid out for

    bool hasDetectedHit_ = false;
    float hitDistance_ = 0.f;
    glm::vec3 hitNormal_{0.f, 1.f, 0.f};
    glm::vec3 hitPosition_{0.f};
    Collider* hitCollider_ = nullptr;
};

ENGINE_ENUM_NAMES(GroundSensor::CastType, "Raycast", "RaycastArray", "Spherecast");
ENGINE_ENUM_NAMES(GroundSensor::CastDirection, "Forward", "Right", "Up", "Backward", "Left", "Down");

} // namespace engine
