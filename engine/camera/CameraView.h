#pragma once

#include "engine/camera/CameraPose.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <glm/vec3.hpp>

namespace engine {

class Transform;

// The frame FollowOffset is measured in: the followed transform's own axes (a chase camera that turns
// with its target) or the world's (a camera that keeps its heading whatever the target does).
enum class CameraOffsetSpace { Target, World };
ENGINE_ENUM_NAMES(CameraOffsetSpace, "Target", "World");

// One way of seeing the scene, for a CameraBrain to show. The brain shows the active and enabled view
// with the highest Priority, the most recently enabled one on a tie, so activating the object of a
// higher-priority view hands it the picture and deactivating it gives the picture back.
//
//     {"type": "CameraView", "Priority": 20, "Follow": {"ref": "Player/Behind"}, "FollowOffset": [0, 2, -6],
//      "LookAt": {"ref": "Player/Aim"}, "PositionDamping": 0.4, "AimDamping": 0.2, "FieldOfView": 50}
//
// The pose is worked out once a frame in the camera-rig phase, after late updates:
// - position: Follow's position plus FollowOffset (rotated by Follow's rotation in Target space; its
//   scale is ignored so a scaled target does not stretch the camera's distance); without Follow, the
//   view's own transform position;
// - rotation: +z toward LookAt's position plus LookAtOffset (world up kept up); without LookAt, the
//   view's own transform rotation.
// A view moves its own transform to the pose it works out, so one whose targets are gone (a transform
// that is destroyed counts as not set) stays where it was last, and other code can see where it is.
// Damping is the time in seconds the pose takes to close
// 99 % of the gap to where it should be (0: rigid). It is exponential, so for a target at rest the
// remaining gap after t seconds is gap × 0.01^(t / damping) however the time was cut into frames; for
// a moving target the lag is frame-rate independent only to first order. A view snaps to its
// undamped pose when it becomes enabled. Damping follows scaled time, so slow motion slows it too.
class CameraView : public Component {
public:
    int Priority = 10;
    Ref<Transform> Follow;
    glm::vec3 FollowOffset{0.f};
    CameraOffsetSpace OffsetSpace = CameraOffsetSpace::Target;
    float PositionDamping = 0.f;
    Ref<Transform> LookAt;
    glm::vec3 LookAtOffset{0.f}; // world space, added to the look-at target's position
    float AimDamping = 0.f;
    float FieldOfView = 60.f;

    // The pose of the last camera-rig phase (the own transform's pose before the first one).
    CameraPose Pose() const;
    // Where the view would be with no damping, from the current transforms.
    CameraPose TargetPose() const;
    // Moves the pose toward TargetPose by `deltaTime` seconds of damping. The rig calls it once a frame.
    void UpdatePose(float deltaTime);
    // Forgets the damping state: the next UpdatePose lands on the target pose.
    void SnapNextUpdate() { snap_ = true; }

    // Orders views of equal priority: larger is more recent.
    uint64_t ActivationOrder() const { return activationOrder_; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    friend class CameraRigSystem;

    CameraPose pose_;
    bool hasPose_ = false;
    bool snap_ = true;
    uint64_t activationOrder_ = 0;
};

} // namespace engine
