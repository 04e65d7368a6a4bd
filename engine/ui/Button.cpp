/*
 * Turns pointer events into a selection state and shows that state as a tint on the target
 * graphic. The handlers only record whether the pointer is down or inside; CurrentState derives
 * the state from those flags and interactability, and DoStateTransition applies it. Clicks go
 * through Press, which is also open to content as an operation.
 */
#include "engine/ui/Button.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

ENGINE_COMPONENT(Button);

bool Button::IsInteractable() const {
    return interactable_ && CanvasGroup::InteractableAt(Owner());
}

// The flag is stored even while the button is disabled; OnEnable then shows the state it leads to.
void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (IsActiveAndEnabled())
        RefreshState();
}

// The order of the tests is the priority. A held button whose pointer has slid off still reads
// Pressed, because exit clears only pointerInside_; after release it reads Normal.
SelectionState Button::CurrentState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown_)
        return SelectionState::Pressed;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Button::InstantClearState() {
    pointerDown_ = false;
    pointerInside_ = false;
    DoStateTransition(CurrentState(), true);
}

void Button::Press() {
    // Checked here as well as on pointer down, since Press can be called without any pointer
    // event.
    if (IsActiveAndEnabled() && IsInteractable())
        onClick.Invoke();
}

void Button::OnPointerDown(PointerEventData&) {
    if (!IsInteractable())
        return;
    pointerDown_ = true;
    RefreshState();
}

// Clears the flag even when not interactable, so a button made non-interactable while held does
// not come back as Pressed.
void Button::OnPointerUp(PointerEventData&) {
    pointerDown_ = false;
    RefreshState();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Button::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    RefreshState();
}

void Button::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    RefreshState();
}

// The instant flag is unnamed because a tint is set at once either way; an override may tell the
// two apart.
void Button::DoStateTransition(SelectionState state, bool) {
    Graphic* target = TargetGraphic.Get();
    if (!target)
        return;
    switch (state) {
    case SelectionState::Normal:
        target->SetTint(NormalColor);
        break;
    case SelectionState::Highlighted:
        target->SetTint(HighlightedColor);
        break;
    case SelectionState::Pressed:
        target->SetTint(PressedColor);
        break;
    case SelectionState::Disabled:
        target->SetTint(DisabledColor);
        break;
    }
}

void Button::OnCreate() {
    // A graphic set beforehand is kept. With none found either, the state is still tracked but
    // DoStateTransition tints nothing.
    if (!TargetGraphic)
        TargetGraphic = Ref<Graphic>(Owner().GetComponent<Graphic>());
}

void Button::OnEnable() {
    DoStateTransition(CurrentState(), true);
}

void Button::OnDisable() {
    // Reset so that a press or hover from before does not show on the next enable. The graphic is
    // left in NormalColor even when the button is not interactable.
    pointerDown_ = false;
    pointerInside_ = false;
    if (Graphic* target = TargetGraphic.Get())
        target->SetTint(NormalColor);
}

void Button::Reflect(Fields& f) {
    f("Interactable", interactable_).Alias("interactable");
    f("NormalColor", NormalColor).Alias("normalColor");
    f("HighlightedColor", HighlightedColor).Alias("highlightedColor");
    f("PressedColor", PressedColor).Alias("pressedColor");
    f("DisabledColor", DisabledColor).Alias("disabledColor");
    f("TargetGraphic", TargetGraphic).Alias("targetGraphic");
    f("OnClick", onClick).Alias("onClick");
}

void Button::Operations(OperationTable<Button>& table) {
    table.Add("Press", &Button::Press);
    table.Add("InstantClearState", &Button::InstantClearState);
    table.Add<bool>("SetInteractable", &Button::SetInteractable);
}

} // namespace engine
