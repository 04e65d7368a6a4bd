/*
 * Stores the settings shared by the joints and reports changes to the physics world. The setters
 * write first and then call Changed(); the constraint itself is built by
 * PhysicsWorld::RefreshJoints once the needed bodies are in Bullet.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

Joint::Joint() = default;
// Defined here because destroying constraint_ needs the full btTypedConstraint type, which the
// header only forward-declares.
Joint::~Joint() = default;

void Joint::Changed() {
    if (world_)
        world_->JointChanged(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
    connectedBody_ = body;
    Changed();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
    anchor_ = anchor;
    Changed();
}

void Joint::SetAxis(const glm::vec3& axis) {
    axis_ = axis;
    Changed();
}

void Joint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Changed();
}

glm::quat Joint::FrameRotation() const {
    const glm::vec3 x = glm::length(axis_) > 0.f ? glm::normalize(axis_) : glm::vec3(1, 0, 0);
    // Switches helper when the axis is close to vertical: axis (0, 1, 0) takes y = (0, 0, 1), so z
    // becomes (1, 0, 0).
    glm::vec3 y = glm::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    y = glm::normalize(y - glm::dot(y, x) * x);
    return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}

void Joint::OnEnable() {
    PhysicsWorld::Of(World::Current()).AddJoint(*this);
}

void Joint::OnDisable() {
    if (world_)
        world_->RemoveJoint(*this);
}

void Joint::Reflect(Fields& f) {
    f("ConnectedBody", connectedBody_).Alias("connectedBody");
    f("Anchor", anchor_).Alias("anchor");
    f("Axis", axis_).Alias("axis");
    f("EnableCollision", enableCollision_).Alias("enableCollision");
}

} // namespace engine
