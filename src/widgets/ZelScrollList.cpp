/*
 * Scrolls a content rectangle by writing its anchored y, from a drag, a coast or the wheel. The
 * gesture callbacks only record the grab and the dragged flag; OnLateUpdate does the moving,
 * following the pointer while dragged and spending the leftover velocity afterwards. Every move
 * goes through SetOffset, which clamps it.
 */
#include "src/widgets/ZelScrollList.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "src/gestures/ZelGestureCapturer.h"

#include <algorithm>
#include <cmath>

namespace arcade {

ENGINE_COMPONENT(ZelScrollList);

void ZelScrollList::OnCreate() {
    capturer.Reset(GetComponent<ZelGestureCapturer>());
}

void ZelScrollList::OnDisable() {
    dragged = false;
    velocity = 0.f;
}

float ZelScrollList::Offset() const {
    return Content ? Content->AnchoredPosition().y : 0.f;
}

float ZelScrollList::MaxOffset() const {
    const auto* own = dynamic_cast<const RectTransform*>(&GetTransform());
    if (!Content || !own)
        return 0.f;
    // Content 900 high in a list 600 high gives 300; content 400 high gives 0, not -200, which
    // keeps the clamp range in SetOffset valid.
    return std::max(0.f, Content->GetRect().height - own->GetRect().height);
}

void ZelScrollList::SetOffset(float offset) {
    if (!Content)
        return;
    glm::vec2 position = Content->AnchoredPosition();
    position.y = std::clamp(offset, 0.f, MaxOffset());
    Content->SetAnchoredPosition(position);
}

float ZelScrollList::ToListUnits(float world) const {
    // The capturer reports canvas world units; the list's units are those over its scale.
    const float scale = std::abs(GetTransform().LossyScale().y);
    return world / (scale > 0.f ? scale : 1.f);
}

float ZelScrollList::PointerHeight() const {
    return capturer ? ToListUnits(capturer->GetWorldInputPosition().y) : 0.f;
}

void ZelScrollList::OnGestureAttemptBegin() {
    // A finger landing on a coasting list catches it.
    velocity = 0.f;
}

void ZelScrollList::OnGestureStart() {
    dragged = true;
    // Taking the capturer's offset off gives the height of the press: captured at 110 after moving
    // 10, grabHeight is 100, and the next update moves the list by those 10.
    velocity = 0.f;
    // Grabbed where the press landed: the row under the finger stays under it, capture distance and all.
    grabHeight = PointerHeight() - (capturer ? ToListUnits(capturer->Offset().y) : 0.f);
    grabOffset = Offset();
}

void ZelScrollList::OnGestureEnd() {
    dragged = false;
}

void ZelScrollList::OnScroll(PointerEventData& eventData) {
    const float notches = eventData.scrollDelta.y;
    if (notches == 0.f) {
        if (Owner().Parent())
            EventSystem::Send<IScrollHandler>(Owner().Parent(), eventData);
        return;
    }
    // During a drag the wheel is ignored, as OnLateUpdate would overwrite its offset from the grab
    // anyway.
    if (dragged)
        return;
    // Turned up (away from the player), the list goes back toward its top.
    velocity = 0.f;
    SetOffset(Offset() - notches * WheelStep);
}

void ZelScrollList::OnLateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    if (dragged) {
        const float before = Offset();
        // Worked out from the grab, not added up frame by frame, so clamping at an end builds up
        // no drift between row and finger. Velocity comes from the clamped offset, so a list held
        // against its end is let go at rest.
        SetOffset(grabOffset + PointerHeight() - grabHeight);
        if (dt > 0.f)
            velocity = (Offset() - before) / dt;
        return;
    }
    if (std::abs(velocity) < REST_SPEED || dt <= 0.f) {
        velocity = 0.f;
        return;
    }
    const float wanted = Offset() + velocity * dt;
    SetOffset(wanted);
    // A clamped offset differs from the wanted one, which means an end was hit and the coast
    // stops. Otherwise the power of dt makes the decay independent of frame rate: at 0.135, a
    // speed of 1000 falls to 135 after one second, in however many frames.
    velocity = Offset() == wanted ? velocity * std::pow(DecelerationRate, dt) : 0.f;
}

void ZelScrollList::Reflect(Fields& f) {
    f("Content", Content);
    f("DecelerationRate", DecelerationRate);
    f("WheelStep", WheelStep);
}

} // namespace arcade
