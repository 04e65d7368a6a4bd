/*
 * Picks the target to follow in the late update, then merges its pose into this object's
 * transform, each locked axis keeping its own value.
 */
#include "src/gameplay/CameraTarget.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "src/gameplay/TargetManager.h"

namespace volley {

ENGINE_COMPONENT(CameraTarget);

void CameraTarget::OnLateUpdate() {
    if (!UseTargetManager) {
        UpdatePosition(Target);
        return;
    }
    // Looked up on every late update, so a target changed in the manager is followed at once;
    // without a manager the empty reference leaves the transform alone.
    const Ref<TargetManager> manager = TargetManager::Instance();
    UpdatePosition(manager ? manager->Target() : Ref<Transform>());
}

void CameraTarget::UpdatePosition(const Ref<Transform>& target) {
    if (!target)
        return;
    Transform& own = GetTransform();
    const glm::vec3 from = own.Position(), to = target->Position();
    // With only LockY set, own (0, 5, 0) and target (3, 1, 4) give (3, 5, 4).
    own.SetPosition({LockX ? from.x : to.x, LockY ? from.y : to.y, LockZ ? from.z : to.z});
    if (!FollowRotation)
        return;
    const glm::vec3 ownAngles = own.EulerAngles(), targetAngles = target->EulerAngles();
    own.SetEulerAngles({LockRotationX ? ownAngles.x : targetAngles.x,
                        LockRotationY ? ownAngles.y : targetAngles.y,
                        LockRotationZ ? ownAngles.z : targetAngles.z});
}

void CameraTarget::Reflect(Fields& f) {
    f("UseTargetManager", UseTargetManager);
    f("Target", Target);
    f("LockX", LockX);
    f("LockY", LockY);
    f("LockZ", LockZ);
    f("LockRotationX", LockRotationX);
    f("LockRotationY", LockRotationY);
    f("LockRotationZ", LockRotationZ);
    f("FollowRotation", FollowRotation);
}

} // namespace volley
