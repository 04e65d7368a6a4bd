#include "engine/physics/GroundSensor.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace engine {

namespace {

// Puts an object on "Ignore Raycast" for the lifetime of the guard, so a cast never hits the character
// that casts it.
class IgnoreRaycastScope {
public:
    explicit IgnoreRaycastScope(SceneObject& object) : object_(object), layer_(object.Layer()) {
        const int ignore = LayerMask::NameToLayer("Ignore Raycast");
        if (ignore >= 0)
            object_.SetLayer(ignore);
    }
    ~IgnoreRaycastScope() { object_.SetLayer(layer_); }
    IgnoreRaycastScope(const IgnoreRaycastScope&) = delete;
    IgnoreRaycastScope& operator=(const IgnoreRaycastScope&) = delete;

private:
    SceneObject& object_;
    int layer_;
};

// Two unit vectors spanning the plane perpendicular to the unit vector d.
void PerpendicularBasis(const glm::vec3& d, glm::vec3& a, glm::vec3& b) {
    const glm::vec3 helper = std::abs(d.y) < 0.99f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    a = glm::normalize(glm::cross(helper, d));
    b = glm::cross(d, a);
}

constexpr float kMaxSurfaceNormalAngle = 89.f;

} // namespace

GroundSensor::GroundSensor(Transform& transform, Collider& collider)
    : transform_(transform), collider_(collider) {
    RecalibrateRaycastArrayPositions();
}

void GroundSensor::SetCastOrigin(const glm::vec3& worldPoint) {
    localOrigin_ = transform_.InverseTransformPoint(worldPoint);
}

glm::vec3 GroundSensor::CastOriginWorld() const {
    return transform_.TransformPoint(localOrigin_);
}

glm::vec3 GroundSensor::CastDirectionWorld() const {
    switch (direction_) {
    case CastDirection::Forward:
        return transform_.Forward();
    case CastDirection::Right:
        return transform_.Right();
    case CastDirection::Up:
        return transform_.Up();
    case CastDirection::Backward:
        return -transform_.Forward();
    case CastDirection::Left:
        return -transform_.Right();
    case CastDirection::Down:
        break;
    }
    return -transform_.Up();
}

void GroundSensor::RecalibrateRaycastArrayPositions() {
    arrayPositions_ = ArrayPositions(ArrayRows, ArrayRayCount, OffsetArrayRows, sphereRadius_);
    arrayRadius_ = sphereRadius_;
}

std::vector<glm::vec3> GroundSensor::ArrayPositions(int rows, int raysPerRow, bool offsetRows, float radius) {
    // The centre ray, then `rows` rings at evenly spaced radii out to the edge; every other ring turned
    // by half a ray's spacing when offsetting, so the rays of neighbouring rings do not line up.
    std::vector<glm::vec3> positions{glm::vec3(0.f)};
    if (rows < 1 || raysPerRow < 1)
        return positions;
    for (int row = 0; row < rows; ++row) {
        const float ringRadius = radius * float(row + 1) / float(rows);
        const float step = glm::two_pi<float>() / float(raysPerRow);
        const float start = offsetRows && row % 2 == 1 ? step * 0.5f : 0.f;
        for (int i = 0; i < raysPerRow; ++i) {
            const float angle = start + step * float(i);
            positions.emplace_back(std::cos(angle) * ringRadius, 0.f, std::sin(angle) * ringRadius);
        }
    }
    return positions;
}

void GroundSensor::Reset() {
    hasDetectedHit_ = false;
    hitDistance_ = 0.f;
    hitPosition_ = glm::vec3(0.f);
    hitCollider_ = nullptr;
}

void GroundSensor::Cast() {
    Reset();
    const glm::vec3 origin = CastOriginWorld();
    const glm::vec3 direction = CastDirectionWorld();
    IgnoreRaycastScope ignoreSelf(collider_.Owner());
    switch (castType_) {
    case CastType::Raycast:
        CastRay(origin, direction);
        break;
    case CastType::RaycastArray:
        CastRayArray(origin, direction);
        break;
    case CastType::Spherecast:
        CastSphere(origin, direction);
        break;
    }
}

void GroundSensor::CastRay(const glm::vec3& origin, const glm::vec3& direction) {
    RaycastHit hit;
    if (!PhysicsWorld::Current().Raycast(origin, direction, hit, castLength_, layerMask_))
        return;
    hasDetectedHit_ = true;
    hitPosition_ = hit.point;
    hitNormal_ = hit.normal;
    hitCollider_ = hit.collider;
    hitDistance_ = hit.distance;
}

void GroundSensor::CastRayArray(const glm::vec3& origin, const glm::vec3& direction) {
    if (arrayRadius_ != sphereRadius_)
        RecalibrateRaycastArrayPositions();
    glm::vec3 a, b;
    PerpendicularBasis(direction, a, b);
    PhysicsWorld& physics = PhysicsWorld::Current();
    glm::vec3 pointSum(0.f), normalSum(0.f);
    float distanceSum = 0.f;
    int hits = 0;
    for (const glm::vec3& p : arrayPositions_) {
        const glm::vec3 start = origin + a * p.x + b * p.z;
        RaycastHit hit;
        if (!physics.Raycast(start, direction, hit, castLength_, layerMask_))
            continue;
        if (!hitCollider_)
            hitCollider_ = hit.collider;
        pointSum += hit.point;
        normalSum += hit.normal;
        distanceSum += hit.distance;
        ++hits;
    }
    if (hits == 0)
        return;
    hasDetectedHit_ = true;
    hitPosition_ = pointSum / float(hits);
    if (glm::dot(normalSum, normalSum) > 0.f)
        hitNormal_ = glm::normalize(normalSum);
    // The rays start in the disc through the origin, so each one's distance is already measured along
    // the cast direction from the origin's plane.
    hitDistance_ = distanceSum / float(hits);
}

void GroundSensor::CastSphere(const glm::vec3& origin, const glm::vec3& direction) {
    RaycastHit hit;
    if (!PhysicsWorld::Current().SphereCast(origin, sphereRadius_, direction, hit,
                                            std::max(0.f, castLength_ - sphereRadius_), layerMask_))
        return;
    hasDetectedHit_ = true;
    hitPosition_ = hit.point;
    hitCollider_ = hit.collider;
    hitDistance_ = CalculateRealDistance ? glm::dot(hit.point - origin, direction) : hit.distance;

    if (!CalculateRealSurfaceNormal) {
        hitNormal_ = hit.normal;
        return;
    }
    // The sphere's contact normal tilts at edges; the surface straight under the contact point is what
    // the character stands on. When no such surface is found the last good normal stays.
    RaycastHit under;
    if (hit.collider && hit.collider->Raycast(hit.point - direction, direction, under, 1.5f)) {
        const float cosine = glm::dot(under.normal, -direction);
        if (cosine > std::cos(glm::radians(kMaxSurfaceNormalAngle)))
            hitNormal_ = under.normal;
    }
}

} // namespace engine
