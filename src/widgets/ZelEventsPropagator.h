#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"
#include "src/ArcadeNamespace.h"

#include <optional>

namespace arcade {

class ZelGestureCapturer;

// Sits on a child of a scroll area and hands the child's pointer events up to the area. A press is held
// back while the child's own capturer decides: captured, the child keeps it; declined, the area gets the
// press and the begin-drag it missed, so a vertical list inside a horizontal carousel page lets the
// carousel turn the page.
class ZelEventsPropagator : public Component,
                            public IPointerDownHandler,
                            public IPointerUpHandler,
                            public IInitializePotentialDragHandler,
                            public IBeginDragHandler,
                            public IDragHandler,
                            public IEndDragHandler {
public:
    bool IsBlocked() const { return isBlocked; }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

    void OnDisable() override;

private:
    void OnGestureAttemptEnd(bool result);
    void StopListening();
    // Sends the event up the parent chain from this object's parent; a fresh record when none is given.
    template <class I> void Forward(PointerEventData* eventData);

    Ref<ZelGestureCapturer> gestureCapturer;
    std::optional<PointerEventData> savedPointerDownEventData;
    std::optional<PointerEventData> savedDragBeginEventData;
    bool isBlocked = false;
    Subscription gestureAttemptEnd;
};

} // namespace arcade
