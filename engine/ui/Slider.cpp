/*
 * Keeps one number inside a range and mirrors it in the anchors of the fill and the handle. Code
 * and pointer input both end in Set, which clamps, stores, moves the anchors and then may raise
 * the event. A pointer position is first measured along the track as a fraction from 0 to 1.
 * Reflect binds the stored value directly, so OnEnable sends it through Set once more.
 */
#include "engine/ui/Slider.h"

#include "engine/core/Fields.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Slider);

namespace {
int AxisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
} // namespace

// The bounds are sorted first because std::clamp needs low <= high. With MinValue 10 and MaxValue
// 0, a value of 12 becomes 10.
float Slider::Clamped(float value) const {
    const float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
    value = std::clamp(value, lo, hi);
    return WholeNumbers ? std::round(value) : value;
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero below, so it counts as the start of the track.
    if (MaxValue == MinValue)
        return 0.f;
    // This holds for a descending range too: from 10 to 0, the value 7.5 gives -2.5 / -10 = 0.25.
    return std::clamp((value_ - MinValue) / (MaxValue - MinValue), 0.f, 1.f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(MinValue + (MaxValue - MinValue) * normalized);
}
void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamped(value);
    // Compared after clamping, so dragging on past the end of the track raises no further events.
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateVisuals();
    // Raised last, so a listener finds the value stored and the anchors already moved.
    if (changed && notify)
        onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    const int axis = AxisOf(Direction);
    const float n = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        glm::vec2 lo = fill->AnchorMin(), hi = fill->AnchorMax();
        // At n = 0.3 the fill spans anchors 0 to 0.3, or 0.7 to 1 when reversed. The other axis
        // keeps its anchors.
        lo[axis] = Reversed(Direction) ? 1.f - n : 0.f;
        hi[axis] = Reversed(Direction) ? 1.f : n;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = HandleRect.Get()) {
        glm::vec2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        // Equal anchors pin the handle to one point of its parent, so it doesn't stretch along
        // this axis.
        lo[axis] = hi[axis] = Reversed(Direction) ? 1.f - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    // The track is the fill's parent (the handle's when there is no fill), else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* fill = FillRect.Get())
        track = fill->ParentRect();
    if (!track)
        if (RectTransform* handle = HandleRect.Get())
            track = handle->ParentRect();
    if (!track)
        track = &RequireRectTransform(Owner());
    glm::vec2 local;
    if (!track->ScreenPointToLocalPoint(eventData.position, eventData.PressEventCamera(), local))
        return;
    const Rect r = track->GetRect();
    const int axis = AxisOf(Direction);
    // A track with no length has no fraction to measure, and the division below would fail.
    if (r.Size()[axis] <= 0.f)
        return;
    // On a track from -100 to 100, a pointer at 50 gives 150 / 200 = 0.75, or 0.25 when reversed.
    // Beyond either end it stays at 0 or 1.
    float n = std::clamp((local[axis] - r.Min()[axis]) / r.Size()[axis], 0.f, 1.f);
    if (Reversed(Direction))
        n = 1.f - n;
    SetNormalizedValue(n);
}

static bool SliderUsable(const Slider& s) {
    return s.Interactable && CanvasGroup::InteractableAt(s.Owner());
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (SliderUsable(*this))
        SetFromPointer(eventData);
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
    // Dragging a slider starts at once: it should follow the finger from the first pixel.
    eventData.useDragThreshold = false;
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (SliderUsable(*this))
        SetFromPointer(eventData);
}

void Slider::OnEnable() {
    // Brings a value loaded through Reflect into range and places the fill and handle, without
    // raising the event.
    Set(value_, false);
}

void Slider::Reflect(Fields& f) {
    f("MinValue", MinValue).Alias("minValue");
    f("MaxValue", MaxValue).Alias("maxValue");
    f("WholeNumbers", WholeNumbers).Alias("wholeNumbers");
    f("Interactable", Interactable).Alias("interactable");
    f("Direction", Direction).Alias("direction");
    f("FillRect", FillRect).Alias("fillRect");
    f("HandleRect", HandleRect).Alias("handleRect");
    f("Value", value_).Alias("value");
    f("OnValueChanged", onValueChanged).Alias("onValueChanged");
}

} // namespace engine
