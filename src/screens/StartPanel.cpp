/*
 * Runs the screen that waits for a touch. OnOpen fills in the best score, decides on the save
 * notice and subscribes to the input panel; the touch then closes this panel, opens the playing
 * panel and starts the level. The subscription lives in inputStart, which OnClose empties.
 */
#include "src/screens/StartPanel.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/panels/PanelManager.h"
#include "src/screens/PlayingPanel.h"
#include "src/screens/ScreenText.h"

namespace volley {

ENGINE_COMPONENT(StartPanel);

void StartPanel::Operations(OperationTable<StartPanel>& table) {
    AddPanelOperations(table);
    table.Add(ON_OPEN, &StartPanel::OnOpen);
    table.Add(ON_CLOSE, &StartPanel::OnClose);
}

void StartPanel::Reflect(Fields& f) {
    ZelPanel::Reflect(f);
    f("BestScoreText", BestScoreText);
    f("SaveNoticeText", SaveNoticeText);
}

void StartPanel::OnOpen() {
    const Ref<ScoreManager> score = ScoreManager::Instance();
    if (BestScoreText)
        BestScoreText->SetText(FormatText("Best: {0}", score ? score->BestScore() : 0));
    if (SaveNoticeText) {
        World& world = World::Current();
        // Checked only on opening. With no store at all the notice stays hidden; it needs a store
        // that is not saving.
        SaveNoticeText->Owner().SetActive(world.HasStore() && !world.Store().IsSaving());
    }
    OnClose(); // never two listeners, whatever order the hooks came in
    InputPanel* input = PanelManager::GetPanel<InputPanel>();
    if (!input)
        return;
    inputStart = input->OnInputStart.Subscribe([this](glm::vec2 position) { OnInputStart(position); });
}

void StartPanel::OnClose() {
    inputStart.Reset();
}

void StartPanel::OnInputStart(glm::vec2) {
    // StartLevel comes last, after the playing panel has been opened. Without a LevelManager the
    // panels still change places.
    Close();
    PanelManager::Open<PlayingPanel>();
    if (const Ref<LevelManager> level = LevelManager::Instance())
        level->StartLevel();
}

} // namespace volley
