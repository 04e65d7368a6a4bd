#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"

#include <memory>

namespace engine {
class RigidBody;
}

namespace arcade {
class CharacterAnimationController;
}

namespace volley {

class FiringSolution;

// Makes an enemy throw on a loop: the throw animation, and at its release point a clone of the rock
// template launched along the firing solution.
class DemoThrowerDriver : public Component {
public:
    Ref<CharacterAnimationController> Animation;
    Ref<FiringSolution> Aim;
    Ref<RigidBody> RockTemplate;
    std::shared_ptr<AudioClip> ThrowSound;
    // Seconds between the starts of two throws.
    float Interval = 3.6f;
    // Seconds into the throw animation at which the rock leaves the hand.
    float ReleaseDelay = 2.2f;
    // Seconds before the first throw.
    float FirstDelay = 0.8f;

    int Throws() const { return throws_; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void Reflect(Fields& f) override;

private:
    Routine Cycle();
    void Release();

    int throws_ = 0;
};

} // namespace volley
