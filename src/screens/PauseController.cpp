/*
 * Turns pause requests into calls on the level manager, and answers the manager's events by
 * stopping or releasing time and by opening or closing the card. Because those effects hang on the
 * events, a pause asked for elsewhere gets them too. Resuming and completing both end in
 * LeavePause. The start event stores the score that the two ways out of a pause put back before
 * they leave the attempt.
 */
#include "src/screens/PauseController.h"

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/panels/PanelManager.h"
#include "src/panels/ZelPanel.h"
#include "src/screens/AimPanel.h"
#include "src/screens/StartPanel.h"

namespace volley {

ENGINE_COMPONENT(PauseController);

void PauseController::Reflect(Fields& f) {
    f("PauseCard", PauseCard);
    f("PauseButton", PauseButton);
}

void PauseController::Operations(OperationTable<PauseController>& table) {
    table.Add("Pause", &PauseController::Pause);
    table.Add("Resume", &PauseController::Resume);
    table.Add("RestartLevel", &PauseController::RestartLevel);
    table.Add("QuitToStart", &PauseController::QuitToStart);
}

void PauseController::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    // With no level manager at this moment, none of the events are listened to.
    if (!level)
        return;
    Listen(level->OnLevelPause(), [this] { OnLevelPause(); });
    Listen(level->OnLevelResume(), [this] { OnLevelResume(); });
    Listen(level->OnLevelStart(), [this] { OnLevelStart(); });
    Listen(level->OnLevelComplete(), [this] { OnLevelComplete(); });
}

void PauseController::OnUpdate() {
    // Pause checks that a level is being played, so losing focus on a menu or during a pause
    // changes nothing.
    if (World::Current().GetInput().focusLost)
        Pause();
    if (PauseButton) {
        const Ref<LevelManager> level = LevelManager::Instance();
        const bool playing = level && level->IsPlaying();
        // Compared first, so that SetActive is called only when the state changes and not on each
        // update.
        if (PauseButton->ActiveSelf() != playing)
            PauseButton->SetActive(playing);
    }
}

void PauseController::Pause() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (level && level->IsPlaying())
        level->PauseLevel();
}

void PauseController::Resume() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (level && level->IsPaused())
        level->ResumeLevel();
}

void PauseController::RestartLevel() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level || !level->IsPaused())
        return;
    // The score goes back before the restart, so that a start event raised by it records the
    // restored value. With 120 at the start and 150 now, 120 is set and stored again; in the
    // reverse order 150 could become the new starting score.
    DropAttemptScore();
    level->RestartLevel();
    // The new archer never stopped the meter, so it would not set it swinging again.
    if (AimPanel* meter = PanelManager::GetPanel<AimPanel>())
        meter->ShowMeter(true);
}

void PauseController::QuitToStart() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level || !level->IsPaused())
        return;
    // Put back before completion, so that whatever reacts to the completed level reads the score
    // without this attempt. Time and the card are left to the completion handler.
    DropAttemptScore();
    level->CompleteLevel();
    PanelManager::Open<StartPanel>();
}

void PauseController::OnLevelPause() {
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance())
        time->SetPaused(true);
    if (PauseCard)
        PauseCard->Open();
}

void PauseController::OnLevelResume() {
    LeavePause();
}

void PauseController::OnLevelStart() {
    if (Ref<ScoreManager> score = ScoreManager::Instance())
        scoreAtStart = score->Score();
}

void PauseController::OnLevelComplete() {
    LeavePause();
}

void PauseController::LeavePause() {
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance())
        time->SetPaused(false);
    // Completion also comes here when the level was not paused, so a card that is closed or
    // already closing is left alone.
    if (PauseCard && !PauseCard->IsClosed() && !PauseCard->IsClosing())
        PauseCard->Close();
}

void PauseController::DropAttemptScore() const {
    if (Ref<ScoreManager> score = ScoreManager::Instance())
        score->SetScore(scoreAtStart);
}

} // namespace volley
