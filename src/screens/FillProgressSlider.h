#pragma once

#include "engine/core/Event.h"
#include "src/Namespace.h"
#include "src/screens/ProgressSlider.h"

namespace engine {
class Slider;
}

namespace volley {

// Progress as a filling bar; reaching the end is announced every time it is set full.
class FillProgressSlider : public ProgressSlider {
public:
    Ref<Slider> slider;
    Event<> onFilled;

    float Fill() const { return fill; }
    float GetFill() const override { return fill; }
    void SetFill(float value) override;

    void Reflect(Fields& f) override;

private:
    float fill = 0.75f;
};

} // namespace volley
