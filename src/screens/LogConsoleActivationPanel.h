#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <functional>

namespace engine {
class LogConsole;
}

namespace volley {

// A hidden switch: holding a press on it for a few seconds of real time turns the log console's object
// on or off.
class LogConsoleActivationPanel : public ZelPanel {
public:
    float activationHoldTimeSeconds = 4.f;
    Ref<LogConsole> logConsoleManager;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<LogConsoleActivationPanel>& table) { AddPanelOperations(table); }

private:
    void ToggleActive();
    Routine InvokeAfter(float seconds, std::function<void()> action);

    RoutineHandle activationHoldProcess;
};

} // namespace volley
