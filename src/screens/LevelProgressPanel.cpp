/*
 * Passes one fill value to whichever of two progress bars the panel is set to use, and keeps that
 * bar at the level tracker's progress. Creation switches on the selected bar's object. Each
 * enabling then sets the fill at once and listens for progress and level changes, which both end
 * in FillFromLevelManager and SetFill. The click handlers move the level manager to a neighbouring
 * level, and outside a debug build their bodies are empty.
 */
#include "src/screens/LevelProgressPanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"
#include "src/core/LevelManager.h"
#include "src/screens/DebugBuild.h"
#include "src/screens/FillProgressSlider.h"
#include "src/screens/StageProgressSlider.h"

namespace volley {

ENGINE_COMPONENT(LevelProgressPanel);

void LevelProgressPanel::Operations(OperationTable<LevelProgressPanel>& table) {
    AddPanelOperations(table);
    table.Add("OnNextLevelClick", &LevelProgressPanel::OnNextLevelClick);
    table.Add("OnPreviousLevelClick", &LevelProgressPanel::OnPreviousLevelClick);
}

void LevelProgressPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("ProgressSliderType", progressSliderType).Alias("progressSliderType");
    f("StageProgressSlider", stageProgressSlider).Alias("stageProgressSlider");
    f("FillProgressSlider", fillProgressSlider).Alias("fillProgressSlider");
    f("PreviousLevelButtonDEBUG", previousLevelButtonDEBUG).Alias("previousLevelButtonDEBUG");
    f("NextLevelButtonDEBUG", nextLevelButtonDEBUG).Alias("nextLevelButtonDEBUG");
}

void LevelProgressPanel::OnCreate() {
    const bool fill = progressSliderType == ProgressSliderType::Fill;
    // The two bars exclude each other: Stage leaves the first on and the second off, Fill does the
    // reverse, and a stored value outside the enum turns both off.
    if (stageProgressSlider)
        stageProgressSlider->Owner().SetActive(!fill && progressSliderType == ProgressSliderType::Stage);
    if (fillProgressSlider)
        fillProgressSlider->Owner().SetActive(fill);
    // A release build has no level jumping, so it shows no buttons for it either.
    if constexpr (!IS_DEBUG_BUILD) {
        if (previousLevelButtonDEBUG)
            previousLevelButtonDEBUG->Owner().SetActive(false);
        if (nextLevelButtonDEBUG)
            nextLevelButtonDEBUG->Owner().SetActive(false);
    }
}

// Reads the selected bar only. A bar that is not set gives 0, and so does a type outside the enum,
// which falls through to the last return.
float LevelProgressPanel::GetFill() const {
    switch (progressSliderType) {
    case ProgressSliderType::Stage:
        return stageProgressSlider ? stageProgressSlider->GetFill() : 0.f;
    case ProgressSliderType::Fill:
        return fillProgressSlider ? fillProgressSlider->GetFill() : 0.f;
    }
    return 0.f;
}

void LevelProgressPanel::SetFill(float value) {
    switch (progressSliderType) {
    case ProgressSliderType::Stage:
        if (stageProgressSlider)
            stageProgressSlider->SetFill(value);
        break;
    case ProgressSliderType::Fill:
        if (fillProgressSlider)
            fillProgressSlider->SetFill(value);
        break;
    }
}

void LevelProgressPanel::FillFromLevelManager() {
    // Without a level manager the bar keeps the fill it had.
    if (const Ref<LevelManager> level = LevelManager::Instance())
        SetFill(level->GetLevelTracker().Progress());
}

void LevelProgressPanel::OnEnable() {
    ZelPanel::OnEnable();
    // The events below report only later changes, so the progress reached so far has to be read
    // here once.
    FillFromLevelManager();
    if (const Ref<LevelManager> level = LevelManager::Instance()) {
        Listen(level->OnProgressChange(), [this] { FillFromLevelManager(); });
        Listen(level->OnLevelChange(), [this] { FillFromLevelManager(); });
    }
    // The clicks are connected in each kind of build; in a release build the handlers they reach
    // do nothing.
    if (previousLevelButtonDEBUG)
        Listen(previousLevelButtonDEBUG->onClick, [this] { OnPreviousLevelClick(); });
    if (nextLevelButtonDEBUG)
        Listen(nextLevelButtonDEBUG->onClick, [this] { OnNextLevelClick(); });
}

void LevelProgressPanel::OnNextLevelClick() {
    if constexpr (IS_DEBUG_BUILD) {
        if (const Ref<LevelManager> level = LevelManager::Instance()) {
            // The move comes first, so CompleteLevel and StartLevel are both called after the
            // manager was told to go to the next level.
            level->GoToNextLevelImmediate();
            level->CompleteLevel();
            level->StartLevel();
        }
    }
}

void LevelProgressPanel::OnPreviousLevelClick() {
    if constexpr (IS_DEBUG_BUILD) {
        if (const Ref<LevelManager> level = LevelManager::Instance()) {
            // Same order as in OnNextLevelClick: move, complete, start.
            level->GoToPreviousLevelImmediate();
            level->CompleteLevel();
            level->StartLevel();
        }
    }
}

} // namespace volley
