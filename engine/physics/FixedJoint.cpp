/*
 * Welds two bodies in their relative pose with Bullet's fixed constraint; when the second body is
 * null, Bullet's shared fixed body takes its place, pinning the first to the world.
 */
#include "engine/physics/FixedJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

namespace engine {

std::unique_ptr<btTypedConstraint> FixedJoint::MakeConstraint(btRigidBody& a, btRigidBody* b,
                                                              const btTransform& frameA,
                                                              const btTransform& frameB) const {
    return std::make_unique<btFixedConstraint>(a, b ? *b : btTypedConstraint::getFixedBody(), frameA, frameB);
}

ENGINE_COMPONENT(FixedJoint);

} // namespace engine
