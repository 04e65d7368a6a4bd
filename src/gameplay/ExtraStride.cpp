/*
 * Moves an enemy's transform straight toward its target in the horizontal plane, on top of the
 * walk. The AIBehaviour found at creation supplies the target, the step length and the state, so
 * without one nothing moves.
 */
#include "src/gameplay/ExtraStride.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/AIBehaviour.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(ExtraStride);

void ExtraStride::Reflect(Fields& f) {
    f("Share", Share);
}

void ExtraStride::OnCreate() {
    enemy = Ref<AIBehaviour>(Owner().GetComponent<AIBehaviour>());
}

void ExtraStride::OnPhysicsStep() {
    if (!enemy || !enemy->Target || enemy->IsOutOfPlay() || Share <= 0.f)
        return;
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level || !level->IsPlaying())
        return;
    Transform& self = GetTransform();
    glm::vec3 d = enemy->Target->Position() - self.Position();
    d.y = 0.f;
    // The last step onto the target is the walk's, which takes the point and leaves.
    const float walk = enemy->WalkStep > 0.f ? enemy->WalkStep : AIBehaviour::WALK_STEP;
    // Two walk steps are kept free before the target. With walk 0.1, Share 0.5 and a distance of
    // 0.22, room is 0.02 and caps a stride that would be 0.05.
    const float room = glm::length(d) - 2.f * walk;
    if (room <= 0.f)
        return;
    const float stride = std::min(room, Share * walk);
    self.SetPosition(self.Position() + d / glm::length(d) * stride);
}

} // namespace volley
