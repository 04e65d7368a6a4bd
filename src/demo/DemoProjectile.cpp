/*
 * Carries a launched object from flight to removal. Launch schedules its removal, OnUpdate turns
 * it along its velocity, and the first collision sets landed_, which ends the turning and shuts
 * out later collisions.
 */
#include "src/demo/DemoProjectile.h"

#include "engine/camera/ImpulseSource.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "src/feedback/AudioManager.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(DemoProjectile);

namespace {
// Below this speed the flight direction is noise, and turning to it would make a resting arrow spin.
constexpr float kMinFacingSpeed = 0.1f;
} // namespace

void DemoProjectile::Reflect(Fields& f) {
    f("LandSound", LandSound);
    f("LandShake", LandShake);
    f("Lifetime", Lifetime);
    f("MaxFlightSeconds", MaxFlightSeconds);
    f("FaceVelocity", FaceVelocity);
}

void DemoProjectile::OnCreate() {
    body_ = GetComponent<RigidBody>();
}

void DemoProjectile::Launch() {
    Destroy(&Owner(), MaxFlightSeconds);
}

void DemoProjectile::OnUpdate() {
    // Once landed it keeps the angle it struck at.
    if (landed_ || !FaceVelocity || !body_)
        return;
    const glm::vec3 velocity = body_->Velocity();
    // The threshold also keeps normalize away from a zero vector, which would give NaN.
    if (glm::length(velocity) > kMinFacingSpeed)
        GetTransform().SetForward(glm::normalize(velocity));
}

void DemoProjectile::OnCollisionEnter(const Collision&) {
    // Further contacts would otherwise repeat the sound and the shake and schedule the removal
    // again.
    if (landed_)
        return;
    landed_ = true;
    // A kinematic body is no longer moved by forces, so it stays stuck where it hit.
    if (body_)
        body_->SetIsKinematic(true);
    if (LandSound)
        if (Ref<AudioManager> audio = AudioManager::Instance())
            audio->PlayOneShot(LandSound, AudioManager::AudioType::SFX);
    if (LandShake)
        LandShake->GenerateImpulseAt(GetTransform().Position(), 1.f);
    Destroy(&Owner(), Lifetime);
}

} // namespace volley
