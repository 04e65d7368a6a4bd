#pragma once

#include "src/Namespace.h"
#include "src/screens/ProgressSlider.h"

#include <cstdint>
#include <vector>

namespace engine {
class RectTransform;
class UiImage;
} // namespace engine

namespace volley {

// Progress as a row of stage indicators: the passed ones brighter than the rest.
class StageProgressSlider : public ProgressSlider {
public:
    Ref<RectTransform> indicatorsContainer;
    Ref<UiImage> indicatorTemplate;
    std::vector<Ref<UiImage>> indicators;
    int32_t indicatorAlhpaMin = 128;
    int32_t indicatorAlhpaMax = 192;

    StageProgressSlider() { indicators.reserve(8); }

    float Fill() const { return fill; }
    float GetFill() const override { return fill; }
    void SetFill(float value) override;
    void CorrectFilling();
    // Rebuilds ten indicators from the template; the scene normally has them already.
    void Initialize() override;

    void Reflect(Fields& f) override;

private:
    float fill = 0.75f;
};

} // namespace volley
