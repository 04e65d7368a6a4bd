#pragma once

#include "engine/tween/Ease.h"
#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {

class CameraView;

// Puts a camera where the live view says. Sits on the object of the Camera it drives (without one it
// still moves its own transform). The live view is the active and enabled CameraView with the highest
// Priority, the most recently enabled one on a tie. When the live view changes, the brain blends from
// the pose it showed last (after a spell without views: the camera's pose) to the new view's moving
// pose over DefaultBlend seconds along BlendCurve; a blend cut short by another change starts the next
// one from wherever it had got to. A brain's first view after it is enabled is cut to, and
// DefaultBlend 0 cuts every time. With no live view the camera is left where it is.
//
//     {"type": "CameraBrain", "DefaultBlend": 0.6, "BlendCurve": "InOutQuad"}
//
// A blend is timed in scaled time (slow motion slows it) unless UnscaledTime is set. The first frame of
// a blend shows the pose it starts from; after DefaultBlend seconds it shows the new view exactly.
class CameraBrain : public Component {
public:
    float DefaultBlend = 0.5f; // seconds; 0 or less cuts
    Ease BlendCurve = Ease::InOutQuad;
    bool UnscaledTime = false;

    // The view shown (or being blended to); nullptr when there is none.
    CameraView* LiveView() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // The pose given to the camera in the last camera-rig phase.
    const CameraPose& CurrentPose() const { return pose_; }

    // Picks the live view among `views`, blends and moves the camera. The rig calls it once a frame,
    // after every view has updated its pose.
    void Drive(const std::vector<CameraView*>& views, float deltaTime, float unscaledDeltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    static CameraView* PickLive(const std::vector<CameraView*>& views);
    CameraPose CameraNow() const;
    void Apply(const CameraPose& pose);

    Ref<CameraView> live_;
    CameraPose pose_;
    CameraPose blendFrom_;
    float blendElapsed_ = 0.f;
    float blendDuration_ = 0.f;
    bool blending_ = false;
    bool hasShown_ = false;
    bool droveLastFrame_ = false;
};

} // namespace engine
