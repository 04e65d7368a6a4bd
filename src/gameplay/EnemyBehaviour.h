#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <memory>

namespace engine {
class Material;
class MeshRenderer;
} // namespace engine

namespace volley {

// A one-piece enemy beside an AIBehaviour: at death it swaps to its dead material, leaves its particle
// effect behind in the level and deactivates itself. Reaching the "Player" object costs one health.
class EnemyBehaviour : public Component {
public:
    static constexpr const char* PLAYER_TAG = "Player";

    Ref<MeshRenderer> ThisMeshRenderer;
    Ref<SceneObject> DieParticles;
    std::shared_ptr<Material> DeadMaterial;

    void Die();

    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;
};

} // namespace volley
