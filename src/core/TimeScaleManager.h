#pragma once

#include "engine/core/TimeControl.h"
#include "src/ArcadeNamespace.h"
#include "src/core/SimpleSingleton.h"

namespace arcade {

// The one writer of the engine's time scale during play. Others set the target and the per-frame
// blend; every frame the engine's scale closes that fraction of the gap to the target, and the physics
// step follows it so the steps per real second stay the same in slow motion.
// It is also the developer tools' hold on time (engine::TimeControl): their pause is kept apart from
// the game's, and their speed is a factor on whatever scale the game writes.
class TimeScaleManager : public SimpleSingleton<TimeScaleManager>, public engine::TimeControl {
public:
    // The target time scale; keep it above 0.
    float TimeScale = 1.f;
    // The fraction of the remaining gap closed each frame, clamped to [0, 1]: 0 holds the current
    // scale, 1 jumps to the target.
    float LerpTime = 0.1f;

    // A pause of the game: from now on the engine's time stands still (time scale 0, no physics step)
    // and the blend toward TimeScale waits; leaving the pause gives the engine back the scale it had,
    // so a pause inside the slow motion comes back to the slow motion.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused; }
    // Real seconds of play since the World started: real time with the pauses left out, so an
    // interface timed by it (cards, callouts, hints, a slow motion's length) holds still under the
    // pause menu. Hit-stops and slow motion do not stop it. Plain real time without a manager.
    static double PlayRealtime();
    // This frame's unscaled seconds, 0 while the game is paused.
    static float PlayUnscaledDeltaTime();
    // A hit-stop: holds the engine's scale at `scale` (above 0) for `realSeconds` of real time from the
    // next frame this manager updates, while the blend toward TimeScale goes on underneath; when the hold
    // ends the engine takes the blended scale again, so a stop inside slow motion comes back to the slow
    // motion. A hold asked for while one runs keeps the lower scale and the later end.
    void Hold(float scale, float realSeconds);
    bool IsHolding() const { return holding; }

    // Replaces the singleton registration on purpose: this manager is found by Instance()'s search.
    void OnCreate() override;
    void OnUpdate() override;
    // Normal speed at once, target and engine alike, with the physics step to match: for a level left
    // in the middle of a slow motion, which the next level must not inherit.
    void RestoreNormalSpeed();

    void Reflect(Fields& fields) override;

    bool IsHeld() const override { return held; }
    void SetHeld(bool hold) override;
    void StepOneFrame() override;
    float Speed() const override { return speed; }
    void SetSpeed(float factor) override;

private:
    bool Stopped() const { return paused || held; }
    // Stops or restarts the engine's time when the pause or the hold changed that.
    void ApplyStop(bool wasStopped);

    // The physics step at time scale 1, taken when the manager was made.
    float fixedDeltaTime = 0.f;
    bool paused = false;
    // The engine's scale when the pause began.
    float pausedScale = 1.f;
    // Real time when the pause began, and the real seconds of the pauses that have ended.
    double pauseBegan = 0.0;
    double pausedSeconds = 0.0;
    // The real seconds spent paused so far, the running pause's included.
    double PausedSeconds() const;
    void EndPause();
    bool holdRequested = false;
    float requestedScale = 1.f;
    float requestedSeconds = 0.f;
    bool holding = false;
    float holdScale = 1.f;
    float holdEnd = 0.f;
    // The blended scale the engine would have without the hold.
    float unheldScale = 1.f;
    bool held = false;
    bool stepRequested = false;
    float speed = 1.f;
    // The factor on the engine's scale since the last update.
    float appliedSpeed = 1.f;
};

} // namespace arcade
