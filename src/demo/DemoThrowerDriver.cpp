/*
 * Runs one endless routine, started on the first frame, that alternates between the throw
 * animation and the release of a rock. Creation comes first and fills in the animation controller
 * and firing solution where the fields left them empty. Each release clones the template at the
 * aim's transform, lets the firing solution shoot the body and then launches the projectile
 * component, if there is one.
 */
#include "src/demo/DemoThrowerDriver.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "src/animation/CharacterAnimationController.h"
#include "src/demo/DemoProjectile.h"
#include "src/feedback/AudioManager.h"
#include "src/gameplay/FiringSolution.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(DemoThrowerDriver);

void DemoThrowerDriver::Reflect(Fields& f) {
    f("Animation", Animation);
    f("Aim", Aim);
    f("RockTemplate", RockTemplate);
    f("ThrowSound", ThrowSound);
    f("Interval", Interval);
    f("ReleaseDelay", ReleaseDelay);
    f("FirstDelay", FirstDelay);
}

void DemoThrowerDriver::OnCreate() {
    if (!Animation)
        Animation = Ref<CharacterAnimationController>(GetComponent<CharacterAnimationController>());
    if (!Aim)
        Aim = Ref<FiringSolution>(Owner().GetComponentInChildren<FiringSolution>());
}

void DemoThrowerDriver::OnFirstFrame() {
    StartRoutine(Cycle());
}

Routine DemoThrowerDriver::Cycle() {
    co_await WaitForSeconds{FirstDelay};
    for (;;) {
        if (Animation)
            Animation->ThrowObject();
        co_await WaitForSeconds{ReleaseDelay};
        // With the defaults the first rock leaves at 0.8 + 2.2 = 3 s; after a further 1.4 s the
        // next animation starts, at 4.4 s.
        Release();
        // An interval shorter than the wind-up would otherwise spin without a wait.
        co_await WaitForSeconds{std::max(Interval - ReleaseDelay, 0.1f)};
    }
}

void DemoThrowerDriver::Release() {
    // Comes before the template check, so the sound plays even when no rock can be made.
    if (ThrowSound)
        if (Ref<AudioManager> audio = AudioManager::Instance())
            audio->PlayOneShot(ThrowSound, AudioManager::AudioType::SFX);
    if (!RockTemplate || !Aim)
        return;
    Transform& launch = Aim->GetTransform();
    SceneObject& rock = Instantiate(RockTemplate->Owner(), launch.Position(), launch.Rotation());
    rock.SetActive(true);
    if (auto* body = rock.GetComponent<RigidBody>()) {
        // A kinematic body ignores forces, so this has to come before the shot.
        body->SetIsKinematic(false);
        Aim->Shoot(*body);
    }
    if (auto* projectile = rock.GetComponent<DemoProjectile>())
        projectile->Launch();
    // Counts only releases that made a rock.
    ++throws_;
}

} // namespace volley
