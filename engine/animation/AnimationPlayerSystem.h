#pragma once

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <vector>

namespace engine {

class AnimationPlayer;

// Advances every enabled AnimationPlayer by the scaled frame time in the frame loop's advance phase, in
// the order they were enabled.
class AnimationPlayerSystem final : public WorldSystem {
public:
    void Register(AnimationPlayer& player);
    void Unregister(AnimationPlayer& player);
    size_t Count() const { return players_.size(); }

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override;

private:
    std::vector<Ref<AnimationPlayer>> players_;
};

} // namespace engine
