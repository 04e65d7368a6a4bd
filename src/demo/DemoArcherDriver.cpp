/*
 * Runs an endless shooting routine beside a per-frame turn toward the target. OnFirstFrame starts
 * the routine, which waits, draws, waits again and calls Release to clone and shoot an arrow. The
 * two halves share only Aim: its target steers the turn, and its transform places the arrow.
 */
#include "src/demo/DemoArcherDriver.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "src/animation/CharacterAnimationController.h"
#include "src/demo/DemoProjectile.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/AudioPack.h"
#include "src/gameplay/FiringSolution.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace volley {

ENGINE_COMPONENT(DemoArcherDriver);

void DemoArcherDriver::Reflect(Fields& f) {
    f("Animation", Animation);
    f("Aim", Aim);
    f("ArrowTemplate", ArrowTemplate);
    f("DrawSound", DrawSound);
    f("ReleaseSound", ReleaseSound);
    f("Music", Music);
    f("IdleSeconds", IdleSeconds);
    f("DrawSeconds", DrawSeconds);
    f("TurnSpeed", TurnSpeed);
}

void DemoArcherDriver::OnCreate() {
    // A reference already set is kept; the search only fills an empty one.
    if (!Animation)
        Animation = Ref<CharacterAnimationController>(GetComponent<CharacterAnimationController>());
    if (!Aim)
        Aim = Ref<FiringSolution>(Owner().GetComponentInChildren<FiringSolution>());
}

// The managers register themselves when they are created; by the first frame every one of the scene is.
void DemoArcherDriver::OnFirstFrame() {
    if (Music)
        if (Ref<AudioManager> audio = AudioManager::Instance())
            audio->PlayAudioPack(Music, AudioManager::AudioType::Music);
    StartRoutine(Cycle());
}

Routine DemoArcherDriver::Cycle() {
    // With the default times a shot leaves every 1.2 + 1.4 = 2.6 seconds.
    for (;;) {
        co_await WaitForSeconds{IdleSeconds};
        if (Animation)
            Animation->DrawArrow();
        drawing_ = true;
        PlaySound(DrawSound);
        co_await WaitForSeconds{DrawSeconds};
        Release();
    }
}

void DemoArcherDriver::Release() {
    drawing_ = false;
    if (Animation)
        Animation->PlayIdleRunning();
    PlaySound(ReleaseSound);
    // Without a template or a firing solution the pose and the sounds still cycle, but no shot is
    // counted.
    if (!ArrowTemplate || !Aim)
        return;
    Transform& launch = Aim->GetTransform();
    SceneObject& arrow = Instantiate(ArrowTemplate->Owner(), launch.Position(), launch.Rotation());
    // The clone comes from an inactive template, so it has to be switched on.
    arrow.SetActive(true);
    if (auto* body = arrow.GetComponent<RigidBody>()) {
        body->SetIsKinematic(false);
        Aim->Shoot(*body);
    }
    // Comes after Shoot, since Launch expects the velocity to be set already.
    if (auto* projectile = arrow.GetComponent<DemoProjectile>())
        projectile->Launch();
    ++shots_;
}

void DemoArcherDriver::PlaySound(const std::shared_ptr<AudioClip>& clip) const {
    if (!clip)
        return;
    if (Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

void DemoArcherDriver::OnUpdate() {
    if (!Aim || !Aim->Target)
        return;
    Transform& self = GetTransform();
    glm::vec3 toTarget = Aim->Target->Position() - self.Position();
    // Height is dropped so the archer turns about y only and never tilts toward a target above or
    // below.
    toTarget.y = 0.f;
    // A target straight overhead gives no heading to turn to.
    if (glm::length(toTarget) < 1e-3f)
        return;
    // With x before z, a target along +z gives 0 degrees and one along +x gives 90.
    const float wanted = glm::degrees(std::atan2(toTarget.x, toTarget.z));
    const float current = self.EulerAngles().y;
    // Wraps the turn to the shorter way: from 170 to -170 the raw difference of -340 becomes 20.
    const float delta = std::remainder(wanted - current, 360.f);
    const float limit = TurnSpeed * Time::deltaTime();
    // At 120 degrees per second a 0.02 s frame turns at most 2.4 degrees, and the clamp prevents
    // overshoot.
    self.SetEulerAngles({0.f, current + std::clamp(delta, -limit, limit), 0.f});
}

} // namespace volley
