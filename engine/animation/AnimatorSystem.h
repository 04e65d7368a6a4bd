#pragma once

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

#include <vector>

namespace engine {

class Animator;

// Advances every enabled animator of the World in the frame loop's advance phase, in the order they
// were enabled: by the scaled frame time, or the unscaled one for AnimatorUpdateMode::UnscaledTime.
class AnimatorSystem final : public WorldSystem {
public:
    void Register(Animator& animator);
    void Unregister(Animator& animator);
    size_t Count() const { return animators_.size(); }

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override;

private:
    std::vector<Ref<Animator>> animators_;
};

} // namespace engine
