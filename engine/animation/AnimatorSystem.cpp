/*
 * Keeps a list of registered animators and updates the live, enabled ones on each advance, with
 * scaled or unscaled time as their UpdateMode asks.
 */
#include "engine/animation/AnimatorSystem.h"

#include "engine/animation/Animator.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine {

void AnimatorSystem::Register(Animator& animator) {
    if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end())
        animators_.emplace_back(&animator);
}

// Also sweeps out references that have become empty.
void AnimatorSystem::Unregister(Animator& animator) {
    std::erase_if(animators_, [&](const Ref<Animator>& a) { return a == &animator || !a; });
}

void AnimatorSystem::OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) {
    // An update may register or unregister animators, which would invalidate a walk over
    // animators_ itself; one added meanwhile waits for the next advance.
    const std::vector<Ref<Animator>> snapshot = animators_;
    for (const Ref<Animator>& ref : snapshot) {
        Animator* animator = ref.Get();
        if (!animator || animator->IsMarkedForDestruction() || !animator->IsActiveAndEnabled())
            continue;
        const float dt =
            animator->UpdateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime;
        world.Invoke(*animator, "Update", [&] { animator->Update(dt); });
    }
}

} // namespace engine
