#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Component.h"
#include "src/Namespace.h"

namespace engine {
class RichTextLabel;
}

namespace volley {

// The base of the level progress bars: the current and next level numbers at the bar's ends, kept in
// step with the level number.
class ProgressSlider : public Component {
public:
    Ref<RichTextLabel> currentLevelIndicator;
    Ref<RichTextLabel> nextLevelIndicator;

    virtual float GetFill() const = 0;
    virtual void SetFill(float value) = 0;

    virtual void Initialize() {}
    void ResetIndicators();
    void OnLevelChange() { ResetIndicators(); }

    void OnFirstFrame() override;
    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
};

} // namespace volley
