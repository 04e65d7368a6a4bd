/*
 * Fills the lose screen from the level and score managers when OnOpen runs, and ends the level on
 * the way to the start screen. The values are read once for each opening and not followed
 * afterwards. Labels that are not set are skipped.
 */
#include "src/screens/LosePanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/ScreenText.h"
#include "src/screens/StartPanel.h"

namespace volley {

ENGINE_COMPONENT(LosePanel);

void LosePanel::Operations(OperationTable<LosePanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &LosePanel::OnOpen);
    table.Add("OnCloseClick", &LosePanel::OnCloseClick);
}

void LosePanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("LevelText", LevelText);
    f("AmountCompleteText", AmountCompleteText);
    f("ScoreText", ScoreText);
    f("BestScoreText", BestScoreText);
    f("ProgressFill", ProgressFill);
}

void LosePanel::OnOpen() {
    const Ref<LevelManager> level = LevelManager::Instance();
    const Ref<ScoreManager> score = ScoreManager::Instance();
    const float progress = level ? level->Progress() : 0.f;
    if (LevelText)
        LevelText->SetText(FormatText("Level {0}", level ? level->Level() : 1));
    // The cast cuts off the fraction, so 0.759 shows as 75% and 0.999 as 99%; the fill image gets
    // the uncut value.
    if (AmountCompleteText)
        AmountCompleteText->SetText(FormatText("{0}% Complete", static_cast<int>(progress * 100.f)));
    if (ProgressFill)
        ProgressFill->SetFillAmount(progress);
    if (ScoreText)
        ScoreText->SetText(std::to_string(score ? score->Score() : 0));
    if (BestScoreText)
        BestScoreText->SetText("Best: " + std::to_string(score ? score->BestScore() : 0));
}

void LosePanel::OnCloseClick() {
    // The level is completed before the start screen opens, and the screen opens even without a
    // level manager.
    if (const Ref<LevelManager> level = LevelManager::Instance())
        level->CompleteLevel();
    PanelManager::Open<StartPanel>();
}

} // namespace volley
