/*
 * On each physics step, turns the sideways deflection of the input panel's stick into a
 * displacement for the MoverController found on the same object at creation.
 */
#include "src/demo/DemoRunnerJoystick.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Joystick.h"
#include "src/Namespace.h"
#include "src/input/InputPanel.h"
#include "src/movement/MoverController.h"
#include "src/panels/PanelManager.h"

namespace volley {

ENGINE_COMPONENT(DemoRunnerJoystick);

void DemoRunnerJoystick::OnCreate() {
    moverController = Ref<MoverController>(GetComponent<MoverController>());
}

void DemoRunnerJoystick::OnPhysicsStep() {
    InputPanel* panel = PanelManager::GetPanel<InputPanel>();
    const Joystick* stick = panel ? panel->Joystick.Get() : nullptr;
    // The time step turns speed into distance: a stick half over at SideSpeed 6 moves 0.06 in a
    // 0.02 s step.
    if (moverController && stick && stick->Direction().x != 0.f)
        moverController->MoveBy({stick->Direction().x * SideSpeed * Time::deltaTime(), 0.f, 0.f});
}

void DemoRunnerJoystick::Reflect(Fields& f) {
    f("SideSpeed", SideSpeed);
}

} // namespace volley
