/*
 * Holds a child's press back from its parent until the child's gesture attempt is decided, and
 * passes pointer events up. OnPointerDown stores the press and subscribes to the capturer, and
 * while isBlocked is set OnBeginDrag stores its event too. OnGestureAttemptEnd then replays both
 * to the parent or drops them. Pointer-up, potential-drag, drag and end-drag events go up at once,
 * blocked or not.
 */
#include "src/widgets/ZelEventsPropagator.h"

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "src/gestures/ZelGestureCapturer.h"

namespace arcade {

ENGINE_COMPONENT(ZelEventsPropagator);

// Sending starts at the parent because this object handles the same interfaces, so starting here
// could bring the event straight back.
template <class I> void ZelEventsPropagator::Forward(PointerEventData* eventData) {
    SceneObject* parent = Owner().Parent();
    if (!parent)
        return;
    if (eventData) {
        EventSystem::Send<I>(parent, *eventData);
        return;
    }
    PointerEventData fresh = World::Current().Service<EventSystem>().MakeEventData();
    EventSystem::Send<I>(parent, fresh);
}

void ZelEventsPropagator::OnPointerDown(PointerEventData& eventData) {
    // A begin-drag held back for an earlier press belongs to that press, not to this one.
    savedDragBeginEventData.reset();
    gestureCapturer.Reset(GetComponent<ZelGestureCapturer>());
    if (!gestureCapturer || gestureCapturer->CaptureType == GestureType::DontCapture) {
        Forward<IPointerDownHandler>(&eventData);
        return;
    }
    // Stored by value, since the decision comes in a later call, after this event's handler has
    // returned.
    savedPointerDownEventData = eventData;
    isBlocked = true;
    StopListening();
    gestureAttemptEnd =
        gestureCapturer->OnGestureAttemptEnd.Subscribe([this](bool result) { OnGestureAttemptEnd(result); });
}

void ZelEventsPropagator::OnBeginDrag(PointerEventData& eventData) {
    if (isBlocked)
        savedDragBeginEventData = eventData;
    else
        Forward<IBeginDragHandler>(&eventData);
}

void ZelEventsPropagator::OnPointerUp(PointerEventData& eventData) {
    Forward<IPointerUpHandler>(&eventData);
}
void ZelEventsPropagator::OnInitializePotentialDrag(PointerEventData& eventData) {
    Forward<IInitializePotentialDragHandler>(&eventData);
}
void ZelEventsPropagator::OnDrag(PointerEventData& eventData) {
    Forward<IDragHandler>(&eventData);
}
void ZelEventsPropagator::OnEndDrag(PointerEventData& eventData) {
    Forward<IEndDragHandler>(&eventData);
}

void ZelEventsPropagator::OnGestureAttemptEnd(bool result) {
    isBlocked = false;
    // The press goes before the begin-drag, the order in which the parent would have met them
    // without the hold.
    if (!result) {
        Forward<IPointerDownHandler>(savedPointerDownEventData ? &*savedPointerDownEventData : nullptr);
        if (savedDragBeginEventData)
            Forward<IBeginDragHandler>(&*savedDragBeginEventData);
    }
    // A captured gesture keeps both held events: the child owns the drag and the parent never sees them.
    savedDragBeginEventData.reset();
    savedPointerDownEventData.reset();
    StopListening();
}

void ZelEventsPropagator::StopListening() {
    gestureAttemptEnd.Reset();
}

void ZelEventsPropagator::OnDisable() {
    StopListening();
}

} // namespace arcade
