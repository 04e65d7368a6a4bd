#pragma once

#include "engine/core/Component.h"
#include "engine/physics/LayerMask.h"
#include "src/Namespace.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace volley {

// A finish trigger: while the level is played, a collider of the mask entering it plays the particles,
// vibrates and wins the level.
class FinishBehaviour : public Component {
public:
    LayerMask TriggerLayerMask;
    // Every particle system on the object and its active descendants, gathered when created.
    std::vector<Ref<ParticleSystem>> Particles;

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;
};

} // namespace volley
