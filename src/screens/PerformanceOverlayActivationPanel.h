#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

namespace engine {
class PerformanceOverlay;
}

namespace volley {

// A hidden switch: holding a press on it for a few seconds of real time turns the performance
// overlay's object on or off.
class PerformanceOverlayActivationPanel : public ZelPanel {
public:
    float activationHoldTimeSeconds = 4.f;
    Ref<PerformanceOverlay> performanceOverlayManager;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<PerformanceOverlayActivationPanel>& table) {
        AddPanelOperations(table);
    }

private:
    void ToggleActive();

    RoutineHandle activationHoldProcess;
};

} // namespace volley
