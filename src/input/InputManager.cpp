#include "src/input/InputManager.h"

#include "engine/core/Fields.h"
#include "engine/ui/Joystick.h"
#include "src/panels/PanelManager.h"

namespace volley {

VOLLEY_COMPONENT(InputManager);

InputPanel* InputManager::InputPanel() {
    if (_inputPanel && !_inputPanel->IsMarkedForDestruction())
        return _inputPanel.Get();
    _inputPanel.Reset(PanelManager::GetPanel<volley::InputPanel>());
    return _inputPanel.Get();
}

Joystick* InputManager::InputJoystick() {
    volley::InputPanel* panel = InputPanel();
    return panel ? panel->Joystick.Get() : nullptr;
}

void InputManager::OnEnable() {
    // A scene without an input panel simply has no input to follow.
    volley::InputPanel* panel = InputPanel();
    if (!panel)
        return;
    startId_ = panel->OnInputStart.Add([this](glm::vec2) { _hasInputStarted = true; });
    endId_ = panel->OnInputEnd.Add([this](glm::vec2) { _hasInputStarted = false; });
}

void InputManager::OnDisable() {
    if (!_inputPanel)
        return;
    _inputPanel->OnInputStart.Remove(startId_);
    _inputPanel->OnInputEnd.Remove(endId_);
}

void InputManager::Reflect(Fields& f) { f("_hasInputStarted", _hasInputStarted); }

} // namespace volley
