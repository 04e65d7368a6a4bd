/*
 * Moves a camera to the pose of one chosen view, cutting or blending when the choice changes.
 * Drive picks the view, works out the pose to show and hands it to Apply, which writes it to the
 * transform and the Camera and keeps it in pose_ as the start of a possible next blend. hasShown_
 * decides whether a new view may be blended to at all, droveLastFrame_ where that blend starts.
 */
#include "engine/camera/CameraBrain.h"

#include "engine/camera/CameraRigSystem.h"
#include "engine/camera/CameraView.h"
#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace engine {

ENGINE_COMPONENT(CameraBrain);

CameraView* CameraBrain::PickLive(const std::vector<CameraView*>& views) {
    CameraView* best = nullptr;
    for (CameraView* view : views) {
        if (!view->IsActiveAndEnabled() || view->IsMarkedForDestruction())
            continue;
        if (!best || view->Priority > best->Priority ||
            (view->Priority == best->Priority && view->ActivationOrder() > best->ActivationOrder()))
            best = view;
    }
    return best;
}

void CameraBrain::Drive(const std::vector<CameraView*>& views, float deltaTime, float unscaledDeltaTime) {
    CameraView* next = PickLive(views);
    // hasShown_ stays set here, so the next view to appear is blended to from the camera's pose
    // rather than cut to.
    if (!next) {
        live_.Reset();
        blending_ = false;
        droveLastFrame_ = false;
        return;
    }
    const float step = UnscaledTime ? unscaledDeltaTime : deltaTime;
    if (next != live_.Get()) {
        live_.Reset(next);
        if (hasShown_ && DefaultBlend > 0.f) {
            // From the pose last shown, even mid-blend, so a quick back-and-forth never jumps; after a
            // spell without views, from wherever the camera was left.
            blendFrom_ = droveLastFrame_ ? pose_ : CameraNow();
            // Time is added only from the next frame on. With a blend of 0.5 s and steps of 0.125
            // s, the frames show 0, 0.25, 0.5 and 0.75 of the way before the curve is applied,
            // then the view itself. The duration is copied, so changing DefaultBlend leaves a
            // running blend alone.
            blendElapsed_ = 0.f;
            blendDuration_ = DefaultBlend;
            blending_ = true;
        } else {
            blending_ = false;
        }
    } else if (blending_) {
        blendElapsed_ += step;
    }
    CameraPose shown = next->Pose();
    if (blending_) {
        if (blendElapsed_ >= blendDuration_)
            blending_ = false;
        else
            shown =
                CameraPose::Blend(blendFrom_, shown, EaseValue(BlendCurve, blendElapsed_ / blendDuration_));
    }
    Apply(shown);
}

CameraPose CameraBrain::CameraNow() const {
    const Transform& transform = GetTransform();
    const Camera* camera = GetComponent<Camera>();
    // Without a Camera there is no field of view to read, so the last one applied stands in.
    return CameraPose{transform.Position(), transform.Rotation(),
                      camera ? camera->FieldOfView : pose_.fieldOfView};
}

void CameraBrain::Apply(const CameraPose& pose) {
    pose_ = pose;
    hasShown_ = true;
    droveLastFrame_ = true;
    Transform& transform = GetTransform();
    transform.SetPosition(pose.position);
    transform.SetRotation(pose.rotation);
    if (Camera* camera = GetComponent<Camera>())
        camera->FieldOfView = pose.fieldOfView;
}

void CameraBrain::OnEnable() {
    // A brain coming (back) into use cuts to its view rather than blending from a stale pose.
    live_.Reset();
    blending_ = false;
    hasShown_ = false;
    droveLastFrame_ = false;
    JoinService<CameraRigSystem>(*this);
}

void CameraBrain::OnDisable() {
    LeaveService<CameraRigSystem>(*this);
}

void CameraBrain::Reflect(Fields& f) {
    f("DefaultBlend", DefaultBlend);
    f("BlendCurve", BlendCurve);
    f("UnscaledTime", UnscaledTime);
}

} // namespace engine
