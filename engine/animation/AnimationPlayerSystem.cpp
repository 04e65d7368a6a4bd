/*
 * Holds one reference per registered player and passes the frame's scaled time to each that is
 * still alive, unmarked and active, through the world's Invoke.
 */
#include "engine/animation/AnimationPlayerSystem.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void AnimationPlayerSystem::Register(AnimationPlayer& player) {
    if (std::find(players_.begin(), players_.end(), &player) == players_.end())
        players_.emplace_back(&player);
}

// Entries whose player is gone are dropped on the same pass.
void AnimationPlayerSystem::Unregister(AnimationPlayer& player) {
    std::erase_if(players_, [&](const Ref<AnimationPlayer>& p) { return p == &player || !p; });
}

// A player registered during the walk is not in the copy and waits for the next call.
void AnimationPlayerSystem::OnAdvance(World& world, float deltaTime, float) {
    // Events may enable, disable or destroy players while we walk.
    const std::vector<Ref<AnimationPlayer>> snapshot = players_;
    for (const Ref<AnimationPlayer>& ref : snapshot) {
        AnimationPlayer* player = ref.Get();
        if (!player || player->IsMarkedForDestruction() || !player->IsActiveAndEnabled())
            continue;
        world.Invoke(*player, "Update", [&] { player->Update(deltaTime); });
    }
}

} // namespace engine
