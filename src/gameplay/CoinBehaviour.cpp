#include "src/gameplay/CoinBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "src/core/CoinsManager.h"
#include "src/core/ScoreManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/EffectsManager.h"
#include "src/utilities/LayerMaskExtensions.h"

namespace volley {

ENGINE_COMPONENT(CoinBehaviour);

void CoinBehaviour::OnUpdate() {
    // Scaling by frame time keeps the rate independent of the frame rate: a 0.02 second frame
    // turns 3 degrees, a full turn takes 2.4 seconds.
    GetTransform().Rotate(glm::vec3(0.f, 1.f, 0.f), Time::deltaTime() * SPIN_DEGREES_PER_SECOND, Space::Self);
}

void CoinBehaviour::OnTriggerEnter(Collider& other) {
    if (LayerMaskExtensions::Contains(PickupLayerMask.value, other.Owner()))
        Collect();
}

void CoinBehaviour::Collect() {
    if (collected)
        return;
    collected = true;
    // Off the coin first, so the burst outlives it.
    if (Particles) {
        Particles->Owner().SetParent(nullptr, true);
        Particles->Play();
    }
    CoinsManager& coins = *CoinsManager::Instance();
    coins.SetCoins(coins.Coins() + 1);
    ScoreManager& score = *ScoreManager::Instance();
    score.SetScore(score.Score() + 1);
    // Counted is collected: should the feedback fail, the coin still goes, and the error with it.
    try {
        HapticManager::Instance()->Vibrate(HapticTypes::MediumImpact);
        EffectsManager::Instance()->ShowText("+1", GetTransform().Position());
        // The counter holds this coin back from the total until it lands; in the same frame, so
        // the count never shows it early.
        EffectsManager::Instance()->FlyCoins(GetTransform().Position(), 1);
    } catch (...) {
        Destroy(&Owner());
        throw;
    }
    Destroy(&Owner());
}

void CoinBehaviour::Reflect(Fields& f) {
    f("Particles", Particles);
    f("PickupLayerMask", PickupLayerMask);
}

} // namespace volley
