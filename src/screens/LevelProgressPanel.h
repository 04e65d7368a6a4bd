#pragma once

#include "engine/core/Callbacks.h"
#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <cstdint>

namespace engine {
class Button;
}

namespace volley {

class StageProgressSlider;
class FillProgressSlider;

// The progress through the current level, as stage indicators or a filling bar, with the current and
// next level numbers. A debug build adds buttons that jump to the previous or next level.
class LevelProgressPanel : public ZelPanel {
public:
    enum class ProgressSliderType : int32_t { Stage = 0, Fill = 1 };

    ProgressSliderType progressSliderType = ProgressSliderType::Stage;
    Ref<StageProgressSlider> stageProgressSlider;
    Ref<FillProgressSlider> fillProgressSlider;
    Ref<Button> previousLevelButtonDEBUG;
    Ref<Button> nextLevelButtonDEBUG;

    ProgressSliderType _ProgressSliderType() const { return progressSliderType; }
    float GetFill() const;
    void SetFill(float value);
    void FillFromLevelManager();
    void OnNextLevelClick();
    void OnPreviousLevelClick();

    // Shows only the bar of the selected type. The engine finds the panel when it builds its tree.
    void OnCreate() override;
    void OnEnable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<LevelProgressPanel>& table);

private:
};
ENGINE_ENUM_NAMES(LevelProgressPanel::ProgressSliderType, "Stage", "Fill");

} // namespace volley
