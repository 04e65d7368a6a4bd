/*
 * Makes a Bullet cone-twist constraint whose frame is built from the joint's axis and swing axis.
 * The setters store their values and call Changed. FrameRotation supplies the orientation that the
 * limits in MakeConstraint refer to, so the axis order of the one must match the argument order of
 * the other.
 */
#include "engine/physics/CharacterJoint.h"

#include "engine/core/Fields.h"

#include <BulletDynamics/ConstraintSolver/btConeTwistConstraint.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

void CharacterJoint::SetSwingAxis(const glm::vec3& axis) {
    swingAxis_ = axis;
    Changed();
}

void CharacterJoint::SetLimits(float twist, float swing1, float swing2) {
    twistLimit_ = twist;
    swing1Limit_ = swing1;
    swing2Limit_ = swing2;
    Changed();
}

void CharacterJoint::SetLimitResponse(float softness, float bias, float relaxation) {
    softness_ = softness;
    bias_ = bias;
    relaxation_ = relaxation;
    Changed();
}

// Bullet twists about the frame's x axis and swings about its y (swing 2) and z (swing 1) axes.
glm::quat CharacterJoint::FrameRotation() const {
    const glm::vec3 x = glm::length(axis_) > 0.f ? glm::normalize(axis_) : glm::vec3(1, 0, 0);
    // Removes the part of the swing axis that lies along x, so the two need not be given
    // perpendicular: with x (1, 0, 0), a swing axis of (1, 1, 0) becomes (0, 1, 0).
    glm::vec3 y = swingAxis_ - glm::dot(swingAxis_, x) * x;
    // A swing axis that is zero or parallel to x leaves no direction to normalise, so the base
    // class picks the frame.
    if (glm::length(y) < 1e-6f)
        return Joint::FrameRotation();
    y = glm::normalize(y);
    return glm::quat_cast(glm::mat3(x, y, glm::cross(x, y)));
}

std::unique_ptr<btTypedConstraint> CharacterJoint::MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                                  const btTransform& frameA,
                                                                  const btTransform& frameB) const {
    // Without a second body the joint holds to Bullet's shared fixed body, which anchors it in the
    // world.
    auto joint = std::make_unique<btConeTwistConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(),
                                                         frameA, frameB);
    // Bullet takes the spans as z, y, x, hence swing 1, swing 2, twist, and in radians: 45 degrees
    // becomes about 0.785.
    joint->setLimit(glm::radians(swing1Limit_), glm::radians(swing2Limit_), glm::radians(twistLimit_),
                    softness_, bias_, relaxation_);
    return joint;
}

void CharacterJoint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f("SwingAxis", swingAxis_).Alias("swingAxis");
    f("TwistLimit", twistLimit_).Alias("twistLimit");
    f("Swing1Limit", swing1Limit_).Alias("swing1Limit");
    f("Swing2Limit", swing2Limit_).Alias("swing2Limit");
    f("Softness", softness_).Alias("softness");
    f("Bias", bias_).Alias("bias");
    f("Relaxation", relaxation_).Alias("relaxation");
}

ENGINE_COMPONENT(CharacterJoint);

} // namespace engine
