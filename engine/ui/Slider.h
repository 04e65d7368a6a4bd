#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
ENGINE_ENUM_NAMES(SliderDirection, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");

// A value between a minimum and a maximum, shown by stretching the fill rectangle's anchors over its
// parent and by placing the handle; pressing or dragging over the slider sets it.
class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
public:
    float MinValue = 0.f;
    float MaxValue = 1.f;
    bool WholeNumbers = false;
    bool Interactable = true;
    SliderDirection Direction = SliderDirection::LeftToRight;
    Ref<RectTransform> FillRect;
    Ref<RectTransform> HandleRect;
    Event<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 between the minimum and the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnInitializePotentialDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
    float Clamped(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& eventData);

    float value_ = 0.f;
};

} // namespace engine
