#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/LayerMask.h"
#include "src/Namespace.h"

namespace engine {
class ParticleSystem;
}

namespace volley {

// A spinning coin for level templates. A collider of the pickup layers entering its trigger collects
// it: one coin, one point, a haptic, a "+1" over it, and its burst left playing where it was.
//
//     {"type": "CoinBehaviour", "Particles": {"ref": "Coin/Burst#ParticleSystem"}, "PickupLayerMask":
//     {"Value": 1}}
class CoinBehaviour : public Component {
public:
    static constexpr float SPIN_DEGREES_PER_SECOND = 150.f;

    Ref<ParticleSystem> Particles;
    LayerMask PickupLayerMask;

    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;

private:
    // Whatever the level's state; once.
    void Collect();

    bool collected = false;
};

} // namespace volley
