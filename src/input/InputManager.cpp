/*
 * Follows the live input panel and mirrors its press state in _hasInputStarted. The panel is
 * picked up on enable or, if it registers later, through OnInputPanelRegistered; both ways end in
 * SubscribeToPanel. Disabling drops the subscriptions, whose callbacks hold a pointer to this
 * manager.
 */
#include "src/input/InputManager.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "src/panels/PanelManager.h"

namespace arcade {

ENGINE_COMPONENT(InputManager);

InputPanel* InputManager::InputPanel() {
    // A panel marked for destruction counts as gone and is looked up again.
    if (_inputPanel && !_inputPanel->IsMarkedForDestruction())
        return _inputPanel.Get();
    _inputPanel.Reset(PanelManager::GetPanel<arcade::InputPanel>());
    return _inputPanel.Get();
}

Joystick* InputManager::InputJoystick() {
    arcade::InputPanel* panel = InputPanel();
    return panel ? panel->Joystick.Get() : nullptr;
}

void InputManager::OnEnable() {
    SubscribeToPanel();
}

void InputManager::OnDisable() {
    UnsubscribeFromPanel();
}

void InputManager::OnInputPanelRegistered() {
    for (InputManager* manager : World::Current().FindAll<InputManager>())
        if (manager->IsActiveAndEnabled()) {
            // The manager looks for the panel itself before it tells its listeners.
            manager->SubscribeToPanel();
            manager->onInputPanelAvailable_.Raise();
        }
}

void InputManager::SubscribeToPanel() {
    // A scene without an input panel simply has no input to follow until one registers.
    arcade::InputPanel* panel = InputPanel();
    // Enabling and a later registration can both lead here; the same panel is not subscribed to
    // twice.
    if (!panel || subscribedPanel_.Get() == panel)
        return;
    // Has to come before the assignments, since it clears both subscriptions and subscribedPanel_.
    UnsubscribeFromPanel();
    inputStart_ = panel->OnInputStart.Subscribe([this](glm::vec2) { _hasInputStarted = true; });
    inputEnd_ = panel->OnInputEnd.Subscribe([this](glm::vec2) { _hasInputStarted = false; });
    subscribedPanel_.Reset(panel);
}

void InputManager::UnsubscribeFromPanel() {
    inputStart_.Reset();
    inputEnd_.Reset();
    subscribedPanel_.Reset();
}

void InputManager::Reflect(Fields& f) {
    f("HasInputStarted", _hasInputStarted).Alias("_hasInputStarted");
}

} // namespace arcade
