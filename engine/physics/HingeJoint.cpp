/*
 * Builds a Bullet hinge from the joint's axis and optional limits. The setters only store values
 * and call Changed(), so new limits reach Bullet when MakeConstraint next runs. Angles are degrees
 * here and radians in Bullet.
 */
#include "engine/physics/HingeJoint.h"

#include "engine/core/Fields.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

void HingeJoint::SetLimits(float lower, float upper) {
    useLimits_ = true;
    lowerLimit_ = lower;
    upperLimit_ = upper;
    Changed();
}

void HingeJoint::ClearLimits() {
    useLimits_ = false;
    Changed();
}

void HingeJoint::SetLimitResponse(float softness, float bias, float relaxation) {
    softness_ = softness;
    bias_ = bias;
    relaxation_ = relaxation;
    Changed();
}

float HingeJoint::Angle() const {
    // The downcast holds because MakeConstraint below creates nothing but btHingeConstraint; with
    // no constraint built, the angle reads 0.
    auto* hinge = static_cast<btHingeConstraint*>(Constraint());
    return hinge ? glm::degrees(hinge->getHingeAngle()) : 0.f;
}

// Bullet's hinge turns about the frame's z axis.
glm::quat HingeJoint::FrameRotation() const {
    const glm::vec3 z = glm::length(axis_) > 0.f ? glm::normalize(axis_) : glm::vec3(1, 0, 0);
    // The helper must not be nearly parallel to z, or the projection below leaves almost nothing
    // to normalize. For axis (0, 1, 0) it is (1, 0, 0), giving x = (1, 0, 0) and y = (0, 0, -1).
    glm::vec3 x = glm::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    x = glm::normalize(x - glm::dot(x, z) * z);
    return glm::quat_cast(glm::mat3(x, glm::cross(z, x), z));
}

std::unique_ptr<btTypedConstraint> HingeJoint::MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    auto hinge =
        std::make_unique<btHingeConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), frameA, frameB);
    // Without this call Bullet leaves the hinge free to turn all the way round.
    if (useLimits_)
        hinge->setLimit(glm::radians(lowerLimit_), glm::radians(upperLimit_), softness_, bias_, relaxation_);
    return hinge;
}

void HingeJoint::Reflect(Fields& f) {
    Joint::Reflect(f);
    f("UseLimits", useLimits_).Alias("useLimits");
    f("LowerLimit", lowerLimit_).Alias("lowerLimit");
    f("UpperLimit", upperLimit_).Alias("upperLimit");
    f("Softness", softness_).Alias("softness");
    f("Bias", bias_).Alias("bias");
    f("Relaxation", relaxation_).Alias("relaxation");
}

ENGINE_COMPONENT(HingeJoint);

} // namespace engine
