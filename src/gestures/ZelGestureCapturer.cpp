/*
 * Turns a press and the drag after it into one decision, captured or declined. OnPointerDown
 * starts the watch, OnLateUpdate measures the drag until its direction and length settle the
 * matter, and EndWatch closes it on release. gestureState carries the outcome between these steps,
 * so that a settled press is not announced again. Listeners on the component's events hear each
 * outcome before the handlers up the parent chain.
 */
#include "src/gestures/ZelGestureCapturer.h"

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEventData.h"
#include "src/gestures/IEventBlocker.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace arcade {

ENGINE_COMPONENT(ZelGestureCapturer);

namespace {

// The unsigned angle between two vectors in degrees; a zero vector makes an angle of 0.
float AngleBetween(glm::vec3 a, glm::vec3 b) {
    const float lengths = glm::length(a) * glm::length(b);
    if (lengths <= 1e-15f)
        return 0.f;
    // Rounding can push the quotient just past 1, where acos would give NaN.
    return glm::degrees(std::acos(std::clamp(glm::dot(a, b) / lengths, -1.f, 1.f)));
}

} // namespace

void ZelGestureCapturer::OnCreate() {
    Canvas* outermost = nullptr;
    // Each canvas met on the way up replaces the one before, so the topmost remains. With none,
    // positions stay in screen pixels.
    for (SceneObject* o = &Owner(); o; o = o->Parent())
        if (Canvas* canvas = o->GetComponent<Canvas>())
            outermost = canvas;
    parentCanvas.Reset(outermost);
}

glm::vec3 ZelGestureCapturer::GetWorldInputPosition() const {
    const glm::vec2 screen = World::Current().GetInput().PointerPosition(pointerId);
    if (parentCanvas && parentCanvas->RenderMode != CanvasRenderMode::ScreenSpaceOverlay)
        if (Camera* camera = parentCanvas->EventCamera()) {
            glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, 0.f));
            // Dropping the depth keeps drag offsets in the plane.
            world.z = 0.f;
            return world;
        }
    return glm::vec3(screen, 0.f);
}

void ZelGestureCapturer::OnPointerDown(PointerEventData& eventData) {
    startDragPosition = GetWorldInputPosition();
    pointerId = eventData.pointerId;
    NotifyAttemptBegin();
    offset = glm::vec3(0.f);
    // The attempt has been announced even for DontCapture, but no watch begins.
    if (CaptureType == GestureType::DontCapture)
        return;
    gestureState = arcade::GestureState::Possible;
    // Taken again because pointerId now names this press; the reading above still used the
    // previous id.
    startDragPosition = GetWorldInputPosition();
}

void ZelGestureCapturer::OnPointerUp(PointerEventData&) {
    EndWatch();
}

// Reached both from the pointer-up event and from the polling in Watch. Whichever comes first sets
// NotPossible, so the other does nothing.
void ZelGestureCapturer::EndWatch() {
    if (gestureState == arcade::GestureState::NotPossible)
        return;
    // Listeners still see the state the press ended in.
    if (gestureState == arcade::GestureState::Active)
        NotifyGestureEnd();
    else
        NotifyAttemptEnd(false);
    gestureState = arcade::GestureState::NotPossible;
}

void ZelGestureCapturer::OnLateUpdate() {
    if (CaptureType != GestureType::DontCapture && gestureState != arcade::GestureState::NotPossible)
        Watch();
}

void ZelGestureCapturer::Watch() {
    // Ends the watch even when the pointer-up event does not arrive here.
    if (!World::Current().GetInput().AnyPointerHeld()) {
        EndWatch();
        return;
    }
    offset = GetWorldInputPosition() - startDragPosition;
    // The offset keeps following a captured drag, but there is nothing left to decide.
    if (gestureState == arcade::GestureState::Active)
        return;
    // Until the pointer moves its drag has no direction: the decision waits for the first movement.
    if (glm::length(offset) <= 0.f)
        return;
    // The axis lies across the wanted direction, so one band around 90 degrees accepts a drag
    // either way along it. For Horizontal with dAngle 30 the band is 60 to 120: a drag of (3, 1)
    // makes about 71.6 with the vertical and fits, while (1, 1) makes 45 and is declined.
    const glm::vec3 axis =
        CaptureType == GestureType::Horizontal ? glm::vec3(0.f, 1.f, 0.f) : glm::vec3(1.f, 0.f, 0.f);
    const float angle = AngleBetween(offset, axis);
    if ((90.f - dAngle < angle && angle < 90.f + dAngle) || CaptureType == GestureType::Any) {
        // A drag that fits but is still too short stays Possible, and its direction is judged
        // afresh next frame.
        if (glm::length(offset) > captureMagnitude) {
            gestureState = arcade::GestureState::Active;
            NotifyAttemptEnd(true);
            NotifyGestureStart();
        }
        return;
    }
    // Declining is final for this press: OnLateUpdate stops watching until the next pointer down.
    gestureState = arcade::GestureState::NotPossible;
    NotifyAttemptEnd(false);
}

void ZelGestureCapturer::NotifyAttemptBegin() {
    OnGestureAttemptBegin.Invoke();
    Owner().SendUpward<IGestureHandler>([](IGestureHandler& h) { h.OnGestureAttemptBegin(); });
}

void ZelGestureCapturer::NotifyAttemptEnd(bool result) {
    OnGestureAttemptEnd.Invoke(result);
    Owner().SendUpward<IGestureHandler>([result](IGestureHandler& h) { h.OnGestureAttemptEnd(result); });
}

void ZelGestureCapturer::NotifyGestureStart() {
    // Blockers go first, so that they are already set when listeners hear of the start.
    for (IEventBlocker* blocker : Owner().GetComponentsInChildren<IEventBlocker>())
        blocker->BlockEvents(this);
    OnGestureStart.Invoke();
    Owner().SendUpward<IGestureHandler>([](IGestureHandler& h) { h.OnGestureStart(); });
}

void ZelGestureCapturer::NotifyGestureEnd() {
    StartRoutine(UnblockAtEndOfFrame());
    OnGestureEnd.Invoke();
    Owner().SendUpward<IGestureHandler>([](IGestureHandler& h) { h.OnGestureEnd(); });
}

Routine ZelGestureCapturer::UnblockAtEndOfFrame() {
    // Waiting keeps the blockers set while the release is handled in this frame.
    co_await WaitForEndOfFrame{};
    for (IEventBlocker* blocker : Owner().GetComponentsInChildren<IEventBlocker>())
        blocker->UnblockEvents(this);
}

void ZelGestureCapturer::Reflect(Fields& f) {
    f("CaptureType", CaptureType);
    f("OnGestureAttemptBegin", OnGestureAttemptBegin);
    f("OnGestureAttemptEnd", OnGestureAttemptEnd);
    f("OnGestureStart", OnGestureStart);
    f("OnGestureEnd", OnGestureEnd);
    f("DAngle", dAngle).Alias("dAngle");
    f("CaptureMagnitude", captureMagnitude).Alias("captureMagnitude");
}

} // namespace arcade
