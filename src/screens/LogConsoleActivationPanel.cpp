/*
 * Toggles the log console's object once a press has lasted activationHoldTimeSeconds. The press
 * starts a waiting routine and keeps its handle; lifting stops the routine through that handle, so
 * a shorter hold changes nothing.
 */
#include "src/screens/LogConsoleActivationPanel.h"

#include "engine/core/Fields.h"
#include "engine/devtools/LogConsole.h"

namespace volley {

ENGINE_COMPONENT(LogConsoleActivationPanel);

void LogConsoleActivationPanel::OnPointerDown(PointerEventData& eventData) {
    ZelPanel::OnPointerDown(eventData);
    activationHoldProcess = StartRoutine(InvokeAfter(activationHoldTimeSeconds, [this] { ToggleActive(); }));
}

void LogConsoleActivationPanel::OnPointerUp(PointerEventData& eventData) {
    ZelPanel::OnPointerUp(eventData);
    StopRoutine(activationHoldProcess);
}

// The action is taken by value so that the coroutine keeps its own copy across the wait; a
// reference to the caller's temporary would dangle by then.
Routine LogConsoleActivationPanel::InvokeAfter(float seconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime{seconds};
    action();
}

void LogConsoleActivationPanel::ToggleActive() {
    SceneObject& overlay = logConsoleManager->Owner();
    overlay.SetActive(!overlay.ActiveSelf());
}

void LogConsoleActivationPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ActivationHoldTimeSeconds", activationHoldTimeSeconds).Alias("activationHoldTimeSeconds");
    f("LogConsoleManager", logConsoleManager).Alias("logConsoleManager");
}

} // namespace volley
