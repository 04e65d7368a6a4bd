/*
 * Toggles the performance overlay's object once a press has lasted activationHoldTimeSeconds.
 * OnPointerDown starts the delayed call and OnPointerUp cancels it, with the routine handle as the
 * state they share.
 */
#include "src/screens/PerformanceOverlayActivationPanel.h"

#include "engine/core/Fields.h"
#include "engine/devtools/PerformanceOverlay.h"
#include "src/core/CoroutineProcessorsCollection.h"

namespace volley {

ENGINE_COMPONENT(PerformanceOverlayActivationPanel);

void PerformanceOverlayActivationPanel::OnPointerDown(PointerEventData& eventData) {
    ZelPanel::OnPointerDown(eventData);
    // The handle must be kept: without it a short tap could not be cancelled and would still
    // toggle the overlay when the delay ran out.
    activationHoldProcess = StartRoutine(CoroutineProcessorsCollection::InvokeAfterRealtime(
        activationHoldTimeSeconds, [this] { ToggleActive(); }));
}

void PerformanceOverlayActivationPanel::OnPointerUp(PointerEventData& eventData) {
    ZelPanel::OnPointerUp(eventData);
    StopRoutine(activationHoldProcess);
}

void PerformanceOverlayActivationPanel::ToggleActive() {
    SceneObject& overlay = performanceOverlayManager->Owner();
    // Flips the object's current state, so one full hold shows the overlay and the next hides it.
    overlay.SetActive(!overlay.ActiveSelf());
}

void PerformanceOverlayActivationPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ActivationHoldTimeSeconds", activationHoldTimeSeconds).Alias("activationHoldTimeSeconds");
    f("PerformanceOverlayManager", performanceOverlayManager).Alias("performanceOverlayManager");
}

} // namespace volley
