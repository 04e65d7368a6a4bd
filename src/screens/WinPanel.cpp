/*
 * Fills the result screen when it opens and leads back to the start screen when it is closed. Both
 * handlers are registered by name in the operation table, after the panel base's own operations.
 * The figures are read from the level and score managers at each opening, so a score that changes
 * while the panel is shown does not appear.
 */
#include "src/screens/WinPanel.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/ScreenText.h"
#include "src/screens/StartPanel.h"

namespace volley {

VOLLEY_COMPONENT(WinPanel);

void WinPanel::Operations(OperationTable<WinPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &WinPanel::OnOpen);
    table.Add("OnCloseClick", &WinPanel::OnCloseClick);
}

void WinPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("LevelText", LevelText);
    f("ScoreText", ScoreText);
    f("BestScoreText", BestScoreText);
}

// A label that is not set is skipped, and a missing manager gives level 1 or a score of 0.
void WinPanel::OnOpen() {
    const Ref<LevelManager> level = LevelManager::Instance();
    const Ref<ScoreManager> score = ScoreManager::Instance();
    if (LevelText)
        LevelText->SetText(FormatText("Level {0}", level ? level->Level() : 1));
    if (ScoreText)
        ScoreText->SetText(std::to_string(score ? score->Score() : 0));
    if (BestScoreText)
        BestScoreText->SetText(std::to_string(score ? score->BestScore() : 0));
}

// The level is completed before the start panel is opened; without a level manager the click still
// changes the screen.
void WinPanel::OnCloseClick() {
    if (const Ref<LevelManager> level = LevelManager::Instance())
        level->CompleteLevel();
    PanelManager::Open<StartPanel>();
}

} // namespace volley
