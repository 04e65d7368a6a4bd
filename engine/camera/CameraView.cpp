/*
 * Works out the pose of one camera view and keeps it between frames. TargetPose computes the
 * undamped goal from the current transforms, and UpdatePose moves the stored pose toward it, then
 * writes the result to the own transform when a target is set. Enabling asks for a snap and joins
 * the CameraRigSystem service; disabling leaves the service but keeps the stored pose.
 */
#include "engine/camera/CameraView.h"

#include "engine/camera/CameraRigSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(CameraView);

namespace {

// The share of the remaining gap closed over `deltaTime`, so that 99 % is closed after `damping`.
float DampingFactor(float damping, float deltaTime) {
    // The negated comparison also treats a NaN damping as rigid. With damping 0.4 and deltaTime
    // 0.2 the result is 1 - 0.01^0.5 = 0.9; a second such step leaves 0.1 × 0.1 = 1 % of the gap.
    if (!(damping > 0.f))
        return 1.f;
    if (!(deltaTime > 0.f))
        return 0.f;
    return 1.f - std::pow(0.01f, deltaTime / damping);
}

} // namespace

CameraPose CameraView::Pose() const {
    if (hasPose_)
        return pose_;
    const Transform& own = GetTransform();
    return CameraPose{own.Position(), own.Rotation(), FieldOfView};
}

CameraPose CameraView::TargetPose() const {
    const Transform& own = GetTransform();
    CameraPose target{own.Position(), own.Rotation(), FieldOfView};
    if (const Transform* follow = Follow.Get()) {
        const glm::vec3 offset =
            OffsetSpace == CameraOffsetSpace::Target ? follow->Rotation() * FollowOffset : FollowOffset;
        target.position = follow->Position() + offset;
    }
    if (const Transform* lookAt = LookAt.Get()) {
        const glm::vec3 direction = lookAt->Position() + LookAtOffset - target.position;
        // Standing on the target gives no direction: keep the aim the view already had.
        if (glm::dot(direction, direction) > 1e-12f)
            target.rotation = Transform::LookRotation(direction);
        else
            target.rotation = Pose().rotation;
    }
    return target;
}

void CameraView::UpdatePose(float deltaTime) {
    const bool hadPose = hasPose_ && !snap_;
    const CameraPose previous = Pose();
    // TargetPose can read pose_ through Pose(), so it has to run before pose_ is changed.
    CameraPose target = TargetPose();
    if (!hadPose) {
        pose_ = target;
    } else {
        pose_.position =
            glm::mix(previous.position, target.position, DampingFactor(PositionDamping, deltaTime));
        // The aim is measured from the damped position, so aim damping is about turning only.
        if (const Transform* lookAt = LookAt.Get()) {
            const glm::vec3 direction = lookAt->Position() + LookAtOffset - pose_.position;
            if (glm::dot(direction, direction) > 1e-12f)
                target.rotation = Transform::LookRotation(direction);
            else
                target.rotation = previous.rotation;
        }
        const float aim = DampingFactor(AimDamping, deltaTime);
        // A full step takes the target rotation as it is, with no rounding from the slerp.
        pose_.rotation = aim >= 1.f ? target.rotation
                                    : glm::normalize(glm::slerp(previous.rotation, target.rotation, aim));
        // The field of view is not damped: a new value shows on the next update.
        pose_.fieldOfView = FieldOfView;
    }
    hasPose_ = true;
    snap_ = false;
    // With neither target the own transform is itself the goal, so writing a damped pose back
    // would drag the goal along.
    if (Follow.Get() || LookAt.Get()) {
        Transform& own = GetTransform();
        own.SetPosition(pose_.position);
        own.SetRotation(pose_.rotation);
    }
}

void CameraView::OnEnable() {
    snap_ = true;
    JoinService<CameraRigSystem>(*this);
}

void CameraView::OnDisable() {
    LeaveService<CameraRigSystem>(*this);
}

void CameraView::Reflect(Fields& f) {
    f("Priority", Priority);
    f("Follow", Follow);
    f("FollowOffset", FollowOffset);
    f("OffsetSpace", OffsetSpace);
    f("PositionDamping", PositionDamping);
    f("LookAt", LookAt);
    f("LookAtOffset", LookAtOffset);
    f("AimDamping", AimDamping);
    f("FieldOfView", FieldOfView);
}

} // namespace engine
