/*
 * Shows progress as a row of indicators that differ only in alpha. SetFill stores the clamped
 * value and CorrectFilling turns it into a number of bright indicators; Initialize replaces the
 * whole row with clones of the template.
 */
#include "src/screens/StageProgressSlider.h"

#include "engine/core/Fields.h"
#include "engine/core/Instantiate.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(StageProgressSlider);

namespace {

void SetAlpha(UiImage& image, int32_t alpha) {
    Color color = image.GetColor();
    // Takes alpha from 0 to 255 and stores it as a fraction, so 192 becomes about 0.75.
    color.a = static_cast<float>(alpha) / 255.f;
    image.SetColor(color);
}

} // namespace

void StageProgressSlider::SetFill(float value) {
    fill = std::clamp(value, 0.f, 1.f);
    CorrectFilling();
}

void StageProgressSlider::CorrectFilling() {
    const int n = static_cast<int>(indicators.size());
    // The small addition keeps a fill that lands just under a whole step through rounding from
    // losing an indicator. With ten indicators, 0.75 gives 7.6 and so 7 bright ones.
    const int k = static_cast<int>((fill + 0.01f) * static_cast<float>(n));
    for (int i = 0; i < n; ++i)
        if (indicators[i])
            SetAlpha(*indicators[i], i < k ? indicatorAlhpaMax : indicatorAlhpaMin);
}

void StageProgressSlider::Initialize() {
    if (!indicatorsContainer || !indicatorTemplate)
        return;
    SceneObject& container = indicatorsContainer->Owner();
    // Counting down keeps the remaining indices valid even if a child leaves the container at
    // once.
    for (size_t i = container.ChildCount(); i-- > 0;)
        Destroy(&container.Child(i));
    indicators.clear();
    for (int i = 0; i < 10; ++i) {
        UiImage& clone = Instantiate(*indicatorTemplate, &container);
        indicators.emplace_back(&clone);
        // Clones start dim whatever fill holds; CorrectFilling is what brightens them.
        SetAlpha(clone, indicatorAlhpaMin);
    }
}

void StageProgressSlider::Reflect(Fields& f) {
    ProgressSlider::Reflect(f);
    f("IndicatorsContainer", indicatorsContainer).Alias("indicatorsContainer");
    f("IndicatorTemplate", indicatorTemplate).Alias("indicatorTemplate");
    f("Indicators", indicators).Alias("indicators");
    f("IndicatorAlhpaMin", indicatorAlhpaMin).Alias("indicatorAlhpaMin");
    f("IndicatorAlhpaMax", indicatorAlhpaMax).Alias("indicatorAlhpaMax");
    f("Fill", fill).Alias("fill");
}

} // namespace volley
