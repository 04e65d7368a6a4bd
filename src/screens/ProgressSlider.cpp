/*
 * Writes the current level number and the one after it into two optional labels: on enabling, on
 * the first frame and at each level change. The fill itself is left to the derived bars.
 */
#include "src/screens/ProgressSlider.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"

namespace volley {

void ProgressSlider::ResetIndicators() {
    const Ref<LevelManager> level = LevelManager::Instance();
    // Without a level manager the labels read 1 and 2.
    const int current = level ? level->Level() : 1;
    if (currentLevelIndicator)
        currentLevelIndicator->SetText(std::to_string(current));
    if (nextLevelIndicator)
        nextLevelIndicator->SetText(std::to_string(current + 1));
}

void ProgressSlider::OnFirstFrame() {
    ResetIndicators();
}

void ProgressSlider::OnEnable() {
    // Done before the manager check, so the labels are filled even when there is nothing to listen
    // to.
    ResetIndicators();
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    Listen(level->OnLevelChange(), [this] { OnLevelChange(); });
}

void ProgressSlider::Reflect(Fields& f) {
    f("CurrentLevelIndicator", currentLevelIndicator).Alias("currentLevelIndicator");
    f("NextLevelIndicator", nextLevelIndicator).Alias("nextLevelIndicator");
}

} // namespace volley
