/*
 * Connects the input start event, the aim meter and the archer. A touch hands the meter's count to
 * the archer and sets meterStopped; OnUpdate shows the meter again once the archer is neither
 * loaded nor shooting. The same touch must therefore also load the archer before the next
 * OnUpdate, or the meter restarts at once.
 */
#include "src/gameplay/AimMeterVolley.h"

#include "engine/core/Fields.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/input/InputManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/AimPanel.h"

namespace volley {

VOLLEY_COMPONENT(AimMeterVolley);

void AimMeterVolley::Reflect(Fields& f) { f("Archer", Archer); }

void AimMeterVolley::OnEnable() {
    Ref<InputManager> input = InputManager::Instance();
    if (!input || !input->InputPanel())
        return;
    startId = input->OnInputStart().Add([this](glm::vec2) { InputStart(); });
    subscribed = true;
}

void AimMeterVolley::OnDisable() {
    // The flag, not startId, tells whether a handler was added, because OnEnable can return
    // without subscribing.
    if (!subscribed)
        return;
    subscribed = false;
    if (Ref<InputManager> input = InputManager::Instance())
        input->OnInputStart().Remove(startId);
}

void AimMeterVolley::InputStart() {
    AimPanel* meter = PanelManager::GetPanel<AimPanel>();
    if (!Archer || Archer->IsShooting() || !meter || !meter->IsOpened())
        return;
    lastCount = meter->GetNumberOfArrows();
    // A count of zero leaves the archer's previous number in place, although LastCount then
    // reports 0.
    if (lastCount > 0)
        Archer->NumberOfArrows = lastCount;
    meterStopped = true;
    if (lastCount == meter->Perfect)
        if (Ref<EffectsManager> effects = EffectsManager::Instance())
            effects->ShowBigText(PERFECT_TEXT);
}

void AimMeterVolley::OnUpdate() {
    if (!meterStopped || !Archer || Archer->IsLoaded() || Archer->IsShooting())
        return;
    meterStopped = false;
    if (AimPanel* meter = PanelManager::GetPanel<AimPanel>())
        meter->ShowMeter(true);
}

} // namespace volley
