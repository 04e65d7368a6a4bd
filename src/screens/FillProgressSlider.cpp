/*
 * Keeps a progress value within 0 to 1, mirrors it to an optional slider and fires an event at
 * full.
 */
#include "src/screens/FillProgressSlider.h"

#include "engine/core/Fields.h"
#include "engine/ui/Slider.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(FillProgressSlider);

void FillProgressSlider::SetFill(float value) {
    // Stored before the event fires, so listeners already read the new value.
    fill = std::clamp(value, 0.f, 1.f);
    if (slider)
        slider->SetValue(fill);
    if (fill >= 1.f)
        onFilled.Invoke();
}

void FillProgressSlider::Reflect(Fields& f) {
    ProgressSlider::Reflect(f);
    f("Slider", slider).Alias("slider");
    f("OnFilled", onFilled).Alias("onFilled");
    f("Fill", fill).Alias("fill");
}

} // namespace volley
