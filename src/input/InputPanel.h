#pragma once

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/panels/ZelPanel.h"

#include <cstdint>
#include <glm/vec2.hpp>

namespace engine {
class Joystick;
}

namespace arcade {

// The full-screen panel all gameplay input enters through. Pointer down and up on it (or on the
// joystick inside it) and the pointer position read every frame become input start, end, movement,
// position, tap and swipe events, all in inches so that a finger's movement means the same on every
// screen; a tap also comes in pixels (OnTapPixels), for what is laid out on the screen.
class InputPanel : public ZelPanel {
public:
    using InputEvent = Event<glm::vec2>;
    static constexpr float SWIPE_DISTANCE = 0.1f;

    InputEvent OnTap;
    InputEvent OnTapPixels; // the same tap, in screen pixels from the bottom-left corner
    InputEvent OnInputStart;
    InputEvent OnInputEnd;
    InputEvent OnInputMove;
    InputEvent OnInputMovePosition;
    Event<> OnSwipeLeft;
    Event<> OnSwipeRight;
    Event<> OnSwipeUp;
    Event<> OnSwipeDown;
    Ref<engine::Joystick> Joystick;

    bool IsInputActive() const { return isInputActive; }
    // The screen's dots per inch the positions are divided by (160 when the display reports none).
    static float Dpi();

    void OnInit();
    void PanelUpdate();
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<InputPanel>& table);

private:
    glm::vec2 GetCurrentInputScreenPosition() const;
    glm::vec2 GetCurrentInputDpiPosition() const;
    void CheckForSwipes();

    glm::vec2 startingInputPosition{0.f};
    glm::vec2 previousInputPosition{0.f};
    bool isInputActive = false;
    int32_t previousFingerId = -1;
    bool isSwipeDetected = false;
    Subscription joystickDown;
    Subscription joystickUp;
};

} // namespace arcade
