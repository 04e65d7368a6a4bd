/*
 * Each physics step turns the joystick axes into a world direction relative to the line from the
 * character to Aim and writes it to the MoverController beside it. The controller clears that
 * direction once used, so it is written again every step.
 */
#include "src/movement/MoverJoystickInput.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/ui/Joystick.h"
#include "src/input/InputPanel.h"
#include "src/movement/MoverController.h"
#include "src/movement/MoverMath.h"
#include "src/panels/PanelManager.h"

namespace arcade {

ENGINE_COMPONENT(MoverJoystickInput);

void MoverJoystickInput::Reflect(Fields& f) {
    f("Aim", Aim);
}

void MoverJoystickInput::OnCreate() {
    moverController = GetComponent<MoverController>();
}

glm::vec3 MoverJoystickInput::DirectionFor(const glm::vec3& position, const glm::vec3& aim, glm::vec2 axes) {
    const glm::vec3 toAim = aim - position;
    // An aim point exactly at the character's position gives a zero direction, and so no movement,
    // instead of a division by zero.
    const glm::vec3 d = glm::dot(toAim, toAim) > 0.f ? glm::normalize(toAim) : glm::vec3(0.f);
    // With the aim along +z, up cross d is +x, so axes (1, 0) move toward +x.
    const glm::vec3 side = glm::cross(glm::vec3(0.f, 1.f, 0.f), d);
    return d * axes.y + side * axes.x;
}

// The stick of the input panel; a scene without one leaves the character standing.
glm::vec2 MoverJoystickInput::JoystickAxes() const {
    InputPanel* panel = PanelManager::GetPanel<InputPanel>();
    Joystick* joystick = panel ? panel->Joystick.Get() : nullptr;
    return joystick ? joystick->Direction() : glm::vec2(0.f);
}

void MoverJoystickInput::OnPhysicsStep() {
    if (!moverController || !Aim)
        return;
    moverController->MoveByDirection =
        DirectionFor(GetTransform().Position(), Aim->Position(), JoystickAxes());
}

} // namespace arcade
