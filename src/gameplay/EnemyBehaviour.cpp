/*
 * Ends an enemy either on contact with a tagged object or on a direct call to Die, which lets the
 * sibling AI die first, then changes the look, and switches the object off last.
 */
#include "src/gameplay/EnemyBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/FinishHealthBehaviour.h"

namespace volley {

ENGINE_COMPONENT(EnemyBehaviour);

void EnemyBehaviour::Reflect(Fields& f) {
    f("ThisMeshRenderer", ThisMeshRenderer);
    f("DieParticles", DieParticles);
    f("DeadMaterial", DeadMaterial);
}

void EnemyBehaviour::Die() {
    if (auto* ai = GetComponent<AIBehaviour>())
        ai->Die();
    if (ThisMeshRenderer)
        ThisMeshRenderer->SetMaterial(DeadMaterial);
    if (DieParticles) {
        // Beside the enemy rather than under it, so the effect plays on after the enemy is gone.
        DieParticles->SetParent(Owner().Parent(), true);
        DieParticles->SetActive(true);
    }
    Owner().SetActive(false);
}

void EnemyBehaviour::OnTriggerEnter(Collider& other) {
    if (!other.Owner().CompareTag(PLAYER_TAG))
        return;
    // The health component is optional: a tagged object without one still kills the enemy, but no
    // point is taken.
    if (auto* finish = other.Owner().GetComponent<FinishHealthBehaviour>())
        finish->RemoveHealth();
    Die();
}

} // namespace volley
