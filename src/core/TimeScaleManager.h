#pragma once

#include "src/Namespace.h"
#include "src/core/SimpleSingleton.h"

namespace volley {

// The one writer of the engine's time scale during play. Others set the target and the per-frame
// blend; every frame the engine's scale closes that fraction of the gap to the target, and the physics
// step follows it so the steps per real second stay the same in slow motion.
class TimeScaleManager : public SimpleSingleton<TimeScaleManager> {
public:
    // The target time scale; keep it above 0.
    float TimeScale = 1.f;
    // The fraction of the remaining gap closed each frame, clamped to [0, 1]: 0 holds the current
    // scale, 1 jumps to the target.
    float LerpTime = 0.1f;

    // Replaces the singleton registration on purpose: this manager is found by Instance()'s search.
    void OnCreate() override;
    void OnUpdate() override;
    // Normal speed at once, target and engine alike, with the physics step to match: for a level left
    // in the middle of a slow motion, which the next level must not inherit.
    void RestoreNormalSpeed();

    void Reflect(Fields& fields) override;

private:
    // The physics step at time scale 1, taken when the manager was made.
    float fixedDeltaTime = 0.f;
};

} // namespace volley
