/*
 * Turns the mover's x position into a steering value: OnUpdate flips the heading at either end and
 * times the pause, and the input getter reports the result scaled by Speed. The model's turn
 * follows the same state.
 */
#include "src/demo/DemoPatrolInput.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace volley {

ENGINE_COMPONENT(DemoPatrolInput);

void DemoPatrolInput::Reflect(Fields& f) {
    f("MinX", MinX);
    f("MaxX", MaxX);
    f("Speed", Speed);
    f("PauseSeconds", PauseSeconds);
    f("Model", Model);
    f("TurnSpeed", TurnSpeed);
    f("RestYaw", RestYaw);
}

float DemoPatrolInput::GetHorizontalMovementInput() {
    return Direction() * std::clamp(Speed, 0.f, 1.f);
}

void DemoPatrolInput::OnUpdate() {
    const float dt = Time::deltaTime();
    const float x = GetTransform().Position().x;
    if (pausing_) {
        pauseLeft_ -= dt;
        if (pauseLeft_ <= 0.f)
            pausing_ = false;
    } else if ((heading_ > 0.f && x >= MaxX) || (heading_ < 0.f && x <= MinX)) {
        heading_ = -heading_;
        // The heading is already reversed when the pause starts; a PauseSeconds of 0 turns without
        // standing.
        pausing_ = PauseSeconds > 0.f;
        pauseLeft_ = PauseSeconds;
    }

    if (!Model)
        return;
    const float wanted = pausing_ ? RestYaw : (heading_ > 0.f ? 90.f : -90.f);
    const float current = Model->LocalEulerAngles().y;
    // The shorter way round, so a turn never takes the long way past the back.
    const float delta = std::remainder(wanted - current, 360.f);
    const float step = std::clamp(delta, -TurnSpeed * dt, TurnSpeed * dt);
    Model->SetLocalEulerAngles({0.f, current + step, 0.f});
}

} // namespace volley
