/*
 * Turns a collider entering the trigger into a level win once the level state and then the
 * collider's layer have been checked; the particles and vibration are started before the win is
 * requested.
 */
#include "src/gameplay/FinishBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/LevelManager.h"
#include "src/feedback/HapticManager.h"

namespace volley {

ENGINE_COMPONENT(FinishBehaviour);

void FinishBehaviour::Reflect(Fields& f) {
    f("TriggerLayerMask", TriggerLayerMask);
    f("Particles", Particles);
}

void FinishBehaviour::OnCreate() {
    // Whatever the list held before, reflected entries included, is replaced by what the hierarchy
    // holds now.
    Particles.clear();
    for (ParticleSystem* particles : Owner().GetComponentsInChildren<ParticleSystem>())
        Particles.emplace_back(particles);
}

void FinishBehaviour::OnTriggerEnter(Collider& other) {
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level || level->LevelState() != LevelStateType::Playing)
        return;
    if (!TriggerLayerMask.Contains(other.Owner().Layer()))
        return;
    // An entry may have gone since creation, so each reference is tested.
    for (const Ref<ParticleSystem>& particles : Particles)
        if (particles)
            particles->Play();
    if (Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->Vibrate(HapticTypes::Success);
    level->WinLevel();
}

} // namespace volley
