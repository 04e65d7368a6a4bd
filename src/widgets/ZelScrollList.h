#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/IGestureHandler.h"

namespace engine {
class RectTransform;
}

namespace arcade {

class ZelGestureCapturer;

// A vertical list that the finger scrolls: its Content, a child rectangle anchored at the top, slides up
// and down inside this object's rectangle while the gesture capturer on this object holds a vertical
// drag, coasts when let go, and stops at either end. A drag the capturer declines leaves the list alone,
// so a propagator beside it can hand the press to a carousel around it. The mouse wheel scrolls it too;
// a sideways turn goes on to what holds it.
class ZelScrollList : public Component, public IGestureHandler, public engine::IScrollHandler {
public:
    Ref<RectTransform> Content;
    // List units one notch of the wheel scrolls.
    float WheelStep = 150.f;
    // The share of the coasting speed kept after one second: lower stops sooner.
    float DecelerationRate = 0.135f;
    // Coasting slower than this, in list units per second, stops.
    static constexpr float REST_SPEED = 1.f;

    // How far the content is scrolled up, in the list's units: 0 shows its top.
    float Offset() const;
    // The farthest offset, where the content's bottom meets the list's; 0 when it all fits.
    float MaxOffset() const;
    // Clamped into [0, MaxOffset()].
    void SetOffset(float offset);
    bool IsDragged() const { return dragged; }
    float Velocity() const { return velocity; }

    void OnGestureAttemptBegin() override;
    void OnGestureAttemptEnd(bool) override {}
    void OnGestureStart() override;
    void OnGestureEnd() override;
    void OnScroll(PointerEventData& eventData) override;

    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void Reflect(Fields& f) override;

private:
    float ToListUnits(float world) const;
    // The watched pointer's height in the list's own units.
    float PointerHeight() const;

    Ref<ZelGestureCapturer> capturer;
    bool dragged = false;
    float grabHeight = 0.f;
    float grabOffset = 0.f;
    float velocity = 0.f;
};

} // namespace arcade
