/*
 * Turns one pointer's position into a handle offset and a pair of axes. The pointer that goes down
 * first owns the stick until its release or until the component is disabled, and events from
 * others are ignored meanwhile.
 */
#include "engine/ui/Joystick.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <glm/geometric.hpp>

namespace engine {

ENGINE_COMPONENT(Joystick);

void Joystick::Follow(const PointerEventData& eventData) {
    auto* rect = GetComponent<RectTransform>();
    glm::vec2 local{0.f};
    if (!rect || !rect->ScreenPointToLocalPoint(eventData.position, eventData.PressEventCamera(), local))
        return;
    // A zero or negative Radius becomes 1, which keeps the division below defined.
    const float radius = Radius > 0.f ? Radius : 1.f;
    const float length = glm::length(local);
    // With radius 100, a point at (300, 400) has length 500 and shrinks to (60, 80), giving axes
    // (0.6, 0.8).
    if (length > radius)
        local *= radius / length;
    axes_ = local / radius;
    if (Handle)
        Handle->SetAnchoredPosition(local);
}

void Joystick::Recenter() {
    axes_ = glm::vec2(0.f);
    if (Handle)
        Handle->SetAnchoredPosition(glm::vec2(0.f));
}

void Joystick::OnPointerDown(PointerEventData& eventData) {
    // A second finger on the stick does not take it over.
    if (pointerId_ && *pointerId_ != eventData.pointerId)
        return;
    pointerId_ = eventData.pointerId;
    Follow(eventData);
    PointerDown.Raise(eventData);
}

void Joystick::OnDrag(PointerEventData& eventData) {
    if (pointerId_ && *pointerId_ == eventData.pointerId)
        Follow(eventData);
}

void Joystick::OnPointerUp(PointerEventData& eventData) {
    if (!pointerId_ || *pointerId_ != eventData.pointerId)
        return;
    // Cleared before the callbacks run, so listeners already see the stick released and centred.
    pointerId_.reset();
    Recenter();
    PointerUp.Raise(eventData);
}

// Lets go without raising PointerUp; a later release of that pointer is then ignored.
void Joystick::OnDisable() {
    pointerId_.reset();
    Recenter();
}

void Joystick::Reflect(Fields& f) {
    f("Handle", Handle);
    f("Radius", Radius);
}

} // namespace engine
