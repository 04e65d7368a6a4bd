#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Turns about `axis`, optionally between two angles (degrees, from the rest pose).
class HingeJoint : public Joint {
public:
    bool UseLimits() const { return useLimits_; }
    float LowerLimit() const { return lowerLimit_; }
    float UpperLimit() const { return upperLimit_; }
    void SetLimits(float lower, float upper);
    void ClearLimits();
    void SetLimitResponse(float softness, float bias, float relaxation);
    // The current angle in degrees from the rest pose.
    float Angle() const;

    void Reflect(Fields& f) override;

protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;
    glm::quat FrameRotation() const override;

private:
    bool useLimits_ = false;
    float lowerLimit_ = -90.f;
    float upperLimit_ = 90.f;
    float softness_ = 0.9f;
    float bias_ = 0.3f;
    float relaxation_ = 1.f;
};

} // namespace engine
