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
class AudioPack;
class CharacterAnimationController;
} // namespace arcade

namespace volley {

class FiringSolution;

// Puts the archer through its paces on a loop: stand, draw and hold, then release an arrow along the
// firing solution, with the sounds of each step. It keeps the archer turned toward the firing
// solution's target, and starts the music pack once.
class DemoArcherDriver : public Component {
public:
    Ref<CharacterAnimationController> Animation;
    Ref<FiringSolution> Aim;
    // An inactive arrow to clone for each shot.
    Ref<RigidBody> ArrowTemplate;
    std::shared_ptr<AudioClip> DrawSound;
    std::shared_ptr<AudioClip> ReleaseSound;
    std::shared_ptr<AudioPack> Music;
    float IdleSeconds = 1.2f;
    // From the start of the draw to the release: the draw itself and the hold.
    float DrawSeconds = 1.4f;
    // Degrees per second.
    float TurnSpeed = 120.f;

    int Shots() const { return shots_; }
    bool Drawing() const { return drawing_; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    Routine Cycle();
    void Release();
    void PlaySound(const std::shared_ptr<AudioClip>& clip) const;

    int shots_ = 0;
    bool drawing_ = false;
};

} // namespace volley
