#pragma once

#include "engine/camera/ShakeSignal.h"
#include "engine/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Shakes its object (the camera's) by the sum of the live impulses felt at its position. The shake is
// laid over the pose the object has after the rig's brains have placed it, along and about the
// object's own axes, and taken off again at the start of the next camera-rig phase; so once the last
// impulse has ended the object is back exactly where it would have been. Something else that moves
// the object in between wins: its pose becomes the one the next shake is laid over.
class ImpulseListener : public Component {
public:
    float Gain = 1.f;

    // The shake laid over the pose in the last camera-rig phase.
    const ShakeSample& CurrentShake() const { return shake_; }

    // Takes the last shake off. The rig calls it before views and brains run.
    void Restore();
    // Lays `shake` over the current pose. The rig calls it after brains.
    void Apply(const ShakeSample& shake);

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    ShakeSample shake_;
    bool applied_ = false;
    glm::vec3 basePosition_{0.f};
    glm::quat baseRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 shakenPosition_{0.f};
    glm::quat shakenRotation_{1.f, 0.f, 0.f, 0.f};
};

} // namespace engine
