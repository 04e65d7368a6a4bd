#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

namespace volley {

// A follow point for the camera rig: after the frame's updates it copies the position, and on request
// the rotation, of the scene's reference target (or of its own Target), axis by axis unless locked.
//
//     {"type": "CameraTarget", "UseTargetManager": false, "Target": {"ref": "Archer"}, "LockY": true}
class CameraTarget : public Component {
public:
    bool UseTargetManager = true;
    Ref<Transform> Target;
    bool LockX = false;
    bool LockY = false;
    bool LockZ = false;
    bool LockRotationX = false;
    bool LockRotationY = false;
    bool LockRotationZ = false;
    bool FollowRotation = false;

    // Takes the unlocked axes from `target`; an empty or destroyed target changes nothing.
    void UpdatePosition(const Ref<Transform>& target);

    void OnLateUpdate() override;
    void Reflect(Fields& f) override;
};

} // namespace volley
