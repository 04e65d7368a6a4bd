/*
 * Lays a shake over its object's transform and takes it off again. Apply saves the local pose,
 * shakes the transform and records the local pose that results; Restore puts the saved one back
 * only while the recorded one still stands. A Restore has to come between two Apply calls, or the
 * shaken pose would be saved as the base.
 */
#include "engine/camera/ImpulseListener.h"

#include "engine/camera/CameraRigSystem.h"
#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

ENGINE_COMPONENT(ImpulseListener);

void ImpulseListener::Restore() {
    if (!applied_)
        return;
    applied_ = false;
    shake_ = {};
    // Local values are stored as given, so putting the saved ones back is exact even under a parent.
    Transform& transform = GetTransform();
    if (transform.LocalPosition() == shakenPosition_ && transform.LocalRotation() == shakenRotation_) {
        transform.SetLocalPosition(basePosition_);
        transform.SetLocalRotation(baseRotation_);
    }
}

void ImpulseListener::Apply(const ShakeSample& shake) {
    const ShakeSample scaled{shake.position * Gain, shake.rotation * Gain};
    if (scaled.position == glm::vec3(0.f) && scaled.rotation == glm::vec3(0.f))
        return;
    Transform& transform = GetTransform();
    basePosition_ = transform.LocalPosition();
    baseRotation_ = transform.LocalRotation();
    const glm::quat rotation = transform.Rotation();
    transform.SetPosition(transform.Position() + rotation * scaled.position);
    transform.SetRotation(glm::normalize(rotation * Transform::FromEuler(scaled.rotation)));
    // Read back from the transform instead of computed, so the exact comparison in Restore holds
    // when nothing else has moved the object.
    shakenPosition_ = transform.LocalPosition();
    shakenRotation_ = transform.LocalRotation();
    shake_ = scaled;
    applied_ = true;
}

void ImpulseListener::OnEnable() {
    JoinService<CameraRigSystem>(*this);
}

void ImpulseListener::OnDisable() {
    Restore();
    LeaveService<CameraRigSystem>(*this);
}

void ImpulseListener::Reflect(Fields& f) {
    f("Gain", Gain);
}

} // namespace engine
