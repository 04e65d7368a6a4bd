/*
 * Turns pointer presses into start, move, swipe, tap and end events. OnPointerDown records the
 * starting point and opens the input, PanelUpdate reports movement and looks for swipes while it
 * is open, and OnPointerUp closes it. isSwipeDetected links the last two: once a swipe has been
 * raised, the release is no longer a tap. Positions are divided by Dpi, so distances are in
 * inches.
 */
#include "src/input/InputPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/Joystick.h"
#include "src/input/InputManager.h"

namespace arcade {

ENGINE_COMPONENT(InputPanel);

void InputPanel::Operations(OperationTable<InputPanel>& table) {
    AddPanelOperations(table);
    // OnInit and PanelUpdate are not overrides; these entries tie them to the operations that run
    // them.
    table.Add(ON_INIT, &InputPanel::OnInit);
    table.Add(PANEL_UPDATE, &InputPanel::PanelUpdate);
}

void InputPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("OnTap", OnTap);
    f("OnTapPixels", OnTapPixels);
    f("OnInputStart", OnInputStart);
    f("OnInputEnd", OnInputEnd);
    f("OnInputMove", OnInputMove);
    f("OnInputMovePosition", OnInputMovePosition);
    f("OnSwipeLeft", OnSwipeLeft);
    f("OnSwipeRight", OnSwipeRight);
    f("OnSwipeUp", OnSwipeUp);
    f("OnSwipeDown", OnSwipeDown);
}

void InputPanel::OnInit() {
    InputManager::OnInputPanelRegistered();
    Joystick.Reset(Owner().GetComponentInChildren<engine::Joystick>());
    if (!Joystick)
        return;
    // Presses on the joystick go through the panel's own handlers, so they produce the same events
    // as presses on the panel.
    joystickDown = Joystick->PointerDown.Subscribe([this](PointerEventData& e) { OnPointerDown(e); });
    joystickUp = Joystick->PointerUp.Subscribe([this](PointerEventData& e) { OnPointerUp(e); });
}

float InputPanel::Dpi() {
    // A display that reports no density would turn every position into infinity; take the engine's
    // usual 160 instead.
    const float dpi = World::Current().GetInput().dpi;
    return dpi > 0.f ? dpi : 160.f;
}

glm::vec2 InputPanel::GetCurrentInputScreenPosition() const {
    const InputState& input = World::Current().GetInput();
    // Touches take precedence; the mouse position counts only when there are none.
    if (!input.touches.empty()) {
        const Touch* chosen = &input.touches.front();
        for (const Touch& t : input.touches)
            if (t.fingerId == previousFingerId) {
                chosen = &t;
                break;
            }
        return chosen->position;
    }
    return input.mousePosition;
}

glm::vec2 InputPanel::GetCurrentInputDpiPosition() const {
    return GetCurrentInputScreenPosition() / Dpi();
}

void InputPanel::OnPointerDown(PointerEventData& eventData) {
    ZelPanel::OnPointerDown(eventData);
    OnInputStart.Invoke(GetCurrentInputDpiPosition());
    // Both points start out equal, so the first movement is measured from the press and not from
    // the previous input.
    startingInputPosition = previousInputPosition = GetCurrentInputDpiPosition();
    isInputActive = true;
    isSwipeDetected = false;
}

void InputPanel::PanelUpdate() {
    if (!isInputActive)
        return;
    const glm::vec2 position = GetCurrentInputDpiPosition();
    const glm::vec2 old = previousInputPosition;
    // Stored before the events because CheckForSwipes reads it as the current position.
    previousInputPosition = position;
    // Raised on each update while the input is open, with a zero vector when the pointer rests.
    OnInputMove.Invoke(position - old);
    OnInputMovePosition.Invoke(position);
    CheckForSwipes();
}

void InputPanel::CheckForSwipes() {
    if (isSwipeDetected)
        return;
    // Measured from the press, not from the last frame, so a slow drag adds up to a swipe too. At
    // 160 dots per inch, 20 pixels to the right are 0.125 inches, which passes SWIPE_DISTANCE of
    // 0.1; 16 pixels are about 0.1, right at the limit.
    const glm::vec2 d = previousInputPosition - startingInputPosition;
    // All four run in one check: a diagonal past both distances gives one horizontal and one vertical
    // swipe, horizontal first.
    if (d.x > SWIPE_DISTANCE) {
        isSwipeDetected = true;
        OnSwipeRight.Invoke();
    }
    if (d.x < -SWIPE_DISTANCE) {
        isSwipeDetected = true;
        OnSwipeLeft.Invoke();
    }
    if (d.y > SWIPE_DISTANCE) {
        isSwipeDetected = true;
        OnSwipeUp.Invoke();
    }
    if (d.y < -SWIPE_DISTANCE) {
        isSwipeDetected = true;
        OnSwipeDown.Invoke();
    }
}

void InputPanel::OnPointerUp(PointerEventData& eventData) {
    ZelPanel::OnPointerUp(eventData);
    // Closed first, so that listeners to the end and the tap already find the input inactive.
    isInputActive = false;
    const glm::vec2 position = GetCurrentInputDpiPosition();
    OnInputEnd.Invoke(position);
    // A press held still for any length of time also ends as a tap, since only distance is
    // checked.
    if (!isSwipeDetected) {
        OnTap.Invoke(position);
        OnTapPixels.Invoke(GetCurrentInputScreenPosition());
    }
}

} // namespace arcade
