#pragma once

#include "src/ArcadeNamespace.h"
#include "src/core/ICooldown.h"

namespace engine {
class Fields;
} // namespace engine

namespace arcade {

// A reusable timer on the game clock (scaled time since start), so it runs slower in slow motion.
// A new cooldown counts as reset at game time 0. Components hold it as a field and set its length in
// the scene.
class Cooldown : public ICooldown {
public:
    Cooldown() = default;
    // `initialTime` is accepted for the callers that pass one but sets nothing.
    explicit Cooldown(float targetElapsedTime, float initialTime = 0.f);

    float TargetElapsedTime() const { return _tagetElapsedTime; }
    void SetTargetElapsedTime(float seconds) { _tagetElapsedTime = seconds; }
    // The game time of the last reset.
    float ResetTime_() const { return static_cast<float>(resetTime); }

    // Whether the target time has passed since the last reset.
    bool Finished() const final;
    void Reset() override;
    // Takes the new length, then resets.
    virtual void Reset(float newTargetElapsedTime);
    // Moves the reset time back so the cooldown is finished at once.
    virtual void Finish();
    virtual float GetElapsedTime() const;
    // Negative once the cooldown has run out.
    virtual float GetTimeLeft() const;

    void Reflect(Fields& fields);

private:
    float _tagetElapsedTime = 0.f;
    // Full precision, so that an elapsed time equal to the target counts as finished however late in
    // the run.
    double resetTime = 0.0;
};

} // namespace arcade
