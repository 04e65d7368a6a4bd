#pragma once

namespace engine {

// The developer's hold on game time, offered by whatever writes the time scale during play (a game's
// time-scale manager implements it), so the tools pause, step and speed the game through it and not
// around it. Found with World::FindFirst<TimeControl>().
class TimeControl {
public:
    virtual ~TimeControl() = default;

    // Game time stands still while held, whatever the game itself asks for; the game's own pauses
    // and slow motions carry on underneath and show once the hold ends.
    virtual bool IsHeld() const = 0;
    virtual void SetHeld(bool held) = 0;
    // While held: the next frame runs at the speed the game had, then time stands still again.
    virtual void StepOneFrame() = 0;
    // A factor on the game's own time scale (1: as the game plays), kept within kMinSpeed..kMaxSpeed.
    virtual float Speed() const = 0;
    virtual void SetSpeed(float speed) = 0;

    static constexpr float kMinSpeed = 0.05f;
    static constexpr float kMaxSpeed = 4.f;
};

} // namespace engine
