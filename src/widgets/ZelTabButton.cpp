/*
 * Mirrors a panel's state in a button's sprite, colours and label, and opens or toggles that panel
 * on release. OnFirstFrame subscribes to the panel's open and close events, and both lead to
 * ChangeState, which derives IsOn from the panel and has ProcessState draw it. The panel therefore
 * drives the look, even when something else opens or closes it.
 */
#include "src/widgets/ZelTabButton.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/panels/ZelPanel.h"

namespace arcade {

ENGINE_COMPONENT(ZelTabButton);

void ZelTabButton::Operations(OperationTable<ZelTabButton>& table) {
    table.Add("ChangeState", &ZelTabButton::ChangeState);
}

void ZelTabButton::OnFirstFrame() {
    if (Panel) {
        const auto follow = [this] { ChangeState(); };
        panelOpen = Panel->OnPanelOpen.Subscribe(follow);
        panelClose = Panel->OnPanelClose.Subscribe(follow);
        if (Panel->Title && TargetText)
            TargetText->SetText(Panel->Title->Text());
    } else {
        Log::Warning("ZelTabButton should have a Panel assigned. Please, check", this);
    }
    // Runs after the label took the panel's title, so with SwapText set OnText or OffText replaces
    // that title.
    ChangeState();
}

void ZelTabButton::ChangeState() {
    // Without a panel IsOn keeps its stored value, and that is what gets drawn.
    if (Panel)
        IsOn = Panel->IsOpened() || Panel->IsOpening() || Panel->IsWaitingToOpen();
    ProcessState();
}

void ZelTabButton::ProcessState() {
    if (SwapSprites && TargetGraphic)
        TargetGraphic->SpriteAsset = IsOn ? OnSprite : OffSprite;
    if (SwapColors)
        Tint(IsOn ? OnColor : OffColor);
    if (SwapText && TargetText)
        TargetText->SetText(IsOn ? OnText : OffText);
}

void ZelTabButton::Tint(const Color& color) {
    if (TargetGraphic)
        TargetGraphic->SetColor(color);
    if (TargetText)
        TargetText->SetColor(color);
}

void ZelTabButton::OnPointerDown(PointerEventData&) {
    Tint(PressedColor);
}

// A blocked release leaves the panel alone but still runs ChangeState, so with SwapColors set the
// pressed tint gives way to the on or off colour.
void ZelTabButton::OnPointerUp(PointerEventData&) {
    if (Panel && isButtonEnabled) {
        if (SelfClickToClose)
            Panel->Toggle();
        else
            Panel->Open();
    }
    ChangeState();
}

// A plain flag, not a count: one UnblockEvents ends the block however many BlockEvents calls came
// before, whichever capturer made them.
void ZelTabButton::BlockEvents(ZelGestureCapturer*) {
    isButtonEnabled = false;
}
void ZelTabButton::UnblockEvents(ZelGestureCapturer*) {
    isButtonEnabled = true;
}

void ZelTabButton::Reflect(Fields& f) {
    f("Panel", Panel);
    f("SwapSprites", SwapSprites);
    f("OnSprite", OnSprite);
    f("OffSprite", OffSprite);
    f("SwapColors", SwapColors);
    f("OnColor", OnColor);
    f("OffColor", OffColor);
    f("PressedColor", PressedColor);
    f("SwapText", SwapText);
    f("OnText", OnText);
    f("OffText", OffText);
    f("IsOn", IsOn);
    f("TargetGraphic", TargetGraphic);
    f("TargetText", TargetText);
    f("SelfClickToClose", SelfClickToClose);
}

} // namespace arcade
