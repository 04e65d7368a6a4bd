#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/core/WorldSystem.h"

#include <algorithm>
#include <vector>

namespace engine {

// Advances every enabled component of type T (animators, animation players) in the frame loop's
// advance phase, in the order they were enabled: by the unscaled frame time when the component's
// UsesUnscaledTime() says so, by the scaled one otherwise.
template <class T, int Order> class AdvanceSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = Order;

    void Register(T& component) {
        if (std::find(components_.begin(), components_.end(), &component) == components_.end())
            components_.emplace_back(&component);
    }
    void Unregister(T& component) {
        std::erase_if(components_, [&](const Ref<T>& c) { return c == &component || !c; });
    }
    size_t Count() const { return components_.size(); }

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override {
        // Animation events may enable, disable or destroy components during the walk.
        const std::vector<Ref<T>> snapshot = components_;
        for (const Ref<T>& ref : snapshot) {
            T* component = ref.Get();
            if (!component || component->IsMarkedForDestruction() || !component->IsActiveAndEnabled())
                continue;
            const float dt = component->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime;
            world.Invoke(*component, "Update", [&] { component->Update(dt); });
        }
    }

private:
    std::vector<Ref<T>> components_;
};

class Animator;
class AnimationPlayer;
using AnimatorSystem = AdvanceSystem<Animator, SystemOrder::Animators>;
using AnimationPlayerSystem = AdvanceSystem<AnimationPlayer, SystemOrder::AnimationPlayers>;

} // namespace engine
