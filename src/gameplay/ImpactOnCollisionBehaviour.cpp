/*
 * Answers a hard collision with a one-shot clip and a vibration, each skipped on its own when what
 * it needs is absent.
 */
#include "src/gameplay/ImpactOnCollisionBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/physics/Collision.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"

#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(ImpactOnCollisionBehaviour);

void ImpactOnCollisionBehaviour::Reflect(Fields& f) {
    f("HitClip", HitClip);
}

void ImpactOnCollisionBehaviour::OnCollisionEnter(const Collision& collision) {
    // The full length is compared, so a fast glancing scrape counts too; a speed of exactly 2 does
    // not.
    if (glm::length(collision.relativeVelocity) <= MIN_IMPACT_SPEED)
        return;
    if (HitClip)
        if (Ref<AudioManager> audio = AudioManager::Instance())
            audio->PlayOneShot(HitClip, AudioManager::AudioType::SFX);
    if (Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->Vibrate(HapticTypes::RigidImpact);
}

} // namespace volley
