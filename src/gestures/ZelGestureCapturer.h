#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/GestureState.h"
#include "src/gestures/GestureType.h"
#include "src/gestures/IGestureHandler.h"

#include <glm/vec3.hpp>

namespace engine {
class Canvas;
}

namespace arcade {

// The capturer is a gesture handler of its own object whose reactions do nothing; its events, which
// share the reactions' names, serve the listeners instead.
class SilentGestureHandler : public IGestureHandler {
public:
    void OnGestureAttemptBegin() override {}
    void OnGestureAttemptEnd(bool) override {}
    void OnGestureStart() override {}
    void OnGestureEnd() override {}
};

// Watches each press on its scroll area and decides, from the drag's first movement, whether the drag
// goes the way this area scrolls. Once it captures, the area's gesture handlers hear of it and every
// button and panel below stops taking the release, so that ending a drag clicks nothing.
class ZelGestureCapturer : public Component,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public SilentGestureHandler {
public:
    // Input-position units a press may travel and still count as a click.
    static constexpr float MIN_CLICK_DISTANCE = 0.2f;

    GestureType CaptureType = GestureType::Horizontal;
    Event<> OnGestureAttemptBegin;
    Event<bool> OnGestureAttemptEnd;
    Event<> OnGestureStart;
    Event<> OnGestureEnd;
    // Half-width of the accepted direction cone, in degrees.
    float dAngle = 30.f;
    float captureMagnitude = 0.1f;

    arcade::GestureState GestureState() const { return gestureState; }
    int PointerId() const { return pointerId; }
    glm::vec3 Offset() const { return offset; }
    // The watched pointer in the canvas's world space (screen pixels on an overlay canvas), z = 0.
    glm::vec3 GetWorldInputPosition() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnCreate() override;
    void OnLateUpdate() override;

    void Reflect(Fields& f) override;

private:
    void Watch();
    void EndWatch();
    void NotifyAttemptBegin();
    void NotifyAttemptEnd(bool result);
    void NotifyGestureStart();
    void NotifyGestureEnd();
    Routine UnblockAtEndOfFrame();

    arcade::GestureState gestureState = arcade::GestureState::NotPossible;
    glm::vec3 startDragPosition{0.f};
    glm::vec3 offset{0.f};
    int pointerId = -1;
    Ref<engine::Canvas> parentCanvas;
};

} // namespace arcade
