#pragma once

#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/movement/CharacterInput.h"

namespace volley {

// Walks a mover back and forth along world x between MinX and MaxX, standing still for a while at each
// end so that both the run and the idle show, and turns Model toward where it is going.
class DemoPatrolInput : public CharacterInput {
public:
    float MinX = -3.f;
    float MaxX = 3.f;
    // Share of the mover's full speed, 0 to 1.
    float Speed = 1.f;
    float PauseSeconds = 1.2f;
    // The visible character, turned about y; the mover's own object stays unrotated for physics.
    Ref<Transform> Model;
    // Degrees per second.
    float TurnSpeed = 540.f;
    // The heading, in degrees about y, to face while standing.
    float RestYaw = 180.f;

    float GetHorizontalMovementInput() override;
    float GetVerticalMovementInput() override { return 0.f; }
    bool IsJumpKeyPressed() override { return false; }

    // -1 walking toward MinX, +1 toward MaxX, 0 standing.
    float Direction() const { return pausing_ ? 0.f : heading_; }

    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    float heading_ = 1.f;
    bool pausing_ = false;
    float pauseLeft_ = 0.f;
};

} // namespace volley
