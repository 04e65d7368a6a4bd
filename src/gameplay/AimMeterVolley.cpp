/*
 * Passes the count shown by the aim meter to the archer, then restarts the meter when the archer
 * is free again. InputStart reads the count on a touch and raises meterStopped; OnUpdate polls
 * until the archer is neither loaded nor shooting, lowers the flag and shows the meter.
 */
#include "src/gameplay/AimMeterVolley.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/input/InputManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/AimPanel.h"

namespace volley {

ENGINE_COMPONENT(AimMeterVolley);

void AimMeterVolley::Reflect(Fields& f) {
    f("Archer", Archer);
}

void AimMeterVolley::OnEnable() {
    Ref<InputManager> input = InputManager::Instance();
    if (!input || !input->InputPanel())
        return;
    Listen(input->OnInputStart(), [this](glm::vec2) { InputStart(); });
}

void AimMeterVolley::InputStart() {
    AimPanel* meter = PanelManager::GetPanel<AimPanel>();
    if (!Archer || Archer->IsShooting() || !meter || !meter->IsOpened())
        return;
    lastCount = meter->GetNumberOfArrows();
    // A count of zero leaves the archer's previous NumberOfArrows in force, though lastCount still
    // records the zero.
    if (lastCount > 0)
        Archer->NumberOfArrows = lastCount;
    meterStopped = true;
    // Over the aim mark, where the volley will come down, rather than over the middle of the screen.
    if (lastCount == meter->Perfect)
        if (Ref<EffectsManager> effects = EffectsManager::Instance()) {
            if (Archer->AimTransform)
                effects->ShowBigText(PERFECT_TEXT, Archer->AimTransform->Position());
            else
                effects->ShowBigText(PERFECT_TEXT);
        }
}

void AimMeterVolley::OnUpdate() {
    // Both states matter: loaded ends at the release, while shooting lasts until the cooldown is
    // over. The load must follow the touch before the next update, or the meter would restart at
    // once.
    if (!meterStopped || !Archer || Archer->IsLoaded() || Archer->IsShooting())
        return;
    meterStopped = false;
    if (AimPanel* meter = PanelManager::GetPanel<AimPanel>())
        meter->ShowMeter(true);
}

} // namespace volley
