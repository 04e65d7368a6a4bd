/*
 * Gates the base class's release and click handling on one flag, which BlockEvents clears and
 * UnblockEvents sets. The flag is no counter: one unblock ends several blocks.
 */
#include "src/widgets/ZelButton.h"

namespace arcade {

ENGINE_COMPONENT(ZelButton);

void ZelButton::Operations(OperationTable<ZelButton>& table) {
    table.Add("Press", static_cast<void (ZelButton::*)()>(&ZelButton::Press));
    table.Add("InstantClearState", static_cast<void (ZelButton::*)()>(&ZelButton::InstantClearState));
    table.Add<bool>("SetInteractable", static_cast<void (ZelButton::*)(bool)>(&ZelButton::SetInteractable));
}

void ZelButton::OnPointerUp(PointerEventData& eventData) {
    if (isButtonEnabled)
        Button::OnPointerUp(eventData);
}

void ZelButton::OnPointerClick(PointerEventData& eventData) {
    if (isButtonEnabled)
        Button::OnPointerClick(eventData);
}

void ZelButton::BlockEvents(ZelGestureCapturer*) {
    isButtonEnabled = false;
    // The release will be held back while blocked, so a press already showing is cleared here.
    InstantClearState();
}

void ZelButton::UnblockEvents(ZelGestureCapturer*) {
    isButtonEnabled = true;
}

} // namespace arcade
