#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// A ragdoll joint: twist about `axis` and swing about `swingAxis` and the third axis, each limited to a
// symmetric span in degrees.
class CharacterJoint : public Joint {
public:
    glm::vec3 SwingAxis() const { return swingAxis_; }
    void SetSwingAxis(const glm::vec3& axis);
    // Degrees either side of the rest pose.
    float TwistLimit() const { return twistLimit_; }
    float Swing1Limit() const { return swing1Limit_; }
    float Swing2Limit() const { return swing2Limit_; }
    void SetLimits(float twist, float swing1, float swing2);
    void SetLimitResponse(float softness, float bias, float relaxation);

    void Reflect(Fields& f) override;

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;
    glm::quat FrameRotation() const override;

private:
    glm::vec3 swingAxis_{0.f, 1.f, 0.f};
    float twistLimit_ = 45.f;
    float swing1Limit_ = 45.f; // about the axis perpendicular to both
    float swing2Limit_ = 45.f; // about the swing axis
    float softness_ = 1.f;
    float bias_ = 0.3f;
    float relaxation_ = 1.f;
};

} // namespace engine
