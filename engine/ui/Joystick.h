#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/PointerEventData.h"

#include <glm/vec2.hpp>

#include <optional>

namespace engine {

class RectTransform;

// An on-screen stick: while a pointer that went down on it is held, its handle follows the pointer
// within Radius (canvas units) of the stick's pivot, and the axes report where, each in [-1, 1]. The
// pointer's down and up are raised for others (an input panel under the stick, for instance).
class Joystick : public Component, public IPointerDownHandler, public IPointerUpHandler,
                 public IInitializePotentialDragHandler, public IDragHandler {
public:
    Ref<RectTransform> Handle;
    float Radius = 100.f;

    // Raised after the stick has taken the pointer down or let it go.
    Callbacks<PointerEventData&> PointerDown;
    Callbacks<PointerEventData&> PointerUp;

    float Horizontal() const { return axes_.x; }
    float Vertical() const { return axes_.y; }
    glm::vec2 Direction() const { return axes_; }
    bool IsHeld() const { return pointerId_.has_value(); }

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    // The handle follows from the first pixel, not only past the drag threshold.
    void OnInitializePotentialDrag(PointerEventData& eventData) override { eventData.useDragThreshold = false; }
    void OnDrag(PointerEventData& eventData) override;
    void OnDisable() override;
    void Reflect(Fields& f) override;

private:
    void Follow(const PointerEventData& eventData);
    void Recenter();

    glm::vec2 axes_{0.f};
    std::optional<int> pointerId_;
};

} // namespace engine
