#pragma once

#include "engine/core/Callbacks.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/input/InputPanel.h"

namespace arcade {

// The scene-wide access to touch input: finds the input panel, forwards subscriptions to its events
// and records whether an input is in progress.
class InputManager : public ComponentSingleton<InputManager> {
public:
    // One of the panel's events seen through the manager: it holds no list of its own.
    template <class E> class PanelEvent {
    public:
        PanelEvent(InputManager& manager, E arcade::InputPanel::*event) : manager_(manager), event_(event) {}
        // The panel must exist; subscribing without one throws InvalidReferenceError. The subscription
        // stays with that panel's event, whichever panel the manager finds later.
        template <class F> Subscription Subscribe(F&& fn) {
            arcade::InputPanel* panel = manager_.InputPanel();
            if (!panel)
                throw InvalidReferenceError("There is no InputPanel to subscribe to.");
            return (panel->*event_).Subscribe(std::forward<F>(fn));
        }

    private:
        InputManager& manager_;
        E arcade::InputPanel::*event_;
    };

    // The cached panel while it lives, else the panel manager's InputPanel (cached for next time).
    arcade::InputPanel* InputPanel();
    engine::Joystick* InputJoystick();
    bool HasInputStarted() const { return _hasInputStarted; }

    PanelEvent<InputPanel::InputEvent> OnTap() { return {*this, &InputPanel::OnTap}; }
    PanelEvent<InputPanel::InputEvent> OnInputStart() { return {*this, &InputPanel::OnInputStart}; }
    PanelEvent<InputPanel::InputEvent> OnInputEnd() { return {*this, &InputPanel::OnInputEnd}; }
    PanelEvent<InputPanel::InputEvent> OnInputMove() { return {*this, &InputPanel::OnInputMove}; }
    PanelEvent<InputPanel::InputEvent> OnInputMovePosition() {
        return {*this, &InputPanel::OnInputMovePosition};
    }
    PanelEvent<Event<>> OnSwipeLeft() { return {*this, &InputPanel::OnSwipeLeft}; }
    PanelEvent<Event<>> OnSwipeRight() { return {*this, &InputPanel::OnSwipeRight}; }
    PanelEvent<Event<>> OnSwipeUp() { return {*this, &InputPanel::OnSwipeUp}; }
    PanelEvent<Event<>> OnSwipeDown() { return {*this, &InputPanel::OnSwipeDown}; }

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

    // Called by an input panel as the panel engine registers it: managers enabled before it existed
    // follow its input from then on, and tell their listeners.
    static void OnInputPanelRegistered();
    // Raised by an enabled manager after an input panel registered, so that what subscribes through
    // the manager can do so whether the panel came before it or after.
    Callbacks<>& OnInputPanelAvailable() { return onInputPanelAvailable_; }

private:
    void SubscribeToPanel();
    void UnsubscribeFromPanel();

    Ref<arcade::InputPanel> _inputPanel;
    Ref<arcade::InputPanel> subscribedPanel_;
    bool _hasInputStarted = false;
    Subscription inputStart_;
    Subscription inputEnd_;
    Callbacks<> onInputPanelAvailable_;
};

} // namespace arcade
