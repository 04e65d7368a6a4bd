#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Holds the two bodies in their relative pose.
class FixedJoint : public Joint {
protected:
    std::unique_ptr<btTypedConstraint> MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                      const btTransform& frameA,
                                                      const btTransform& frameB) const override;
};

} // namespace engine
