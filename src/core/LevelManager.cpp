#include "src/core/LevelManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "src/Namespace.h"
#include "src/analytics/Analytics.h"
#include "src/core/ScoreManager.h"

#include <string>

namespace volley {

VOLLEY_COMPONENT(LevelManager);

void LevelManager::OnCreate() {
    SimpleSingleton::OnCreate();
    levelTracker.Initialize();
}

void LevelManager::OnFirstFrame() {
    Time::SetTargetFrameRate(DEFAULT_TARGET_FRAME_RATE);
    Initialize();
}

void LevelManager::Initialize() {
    initialized = true;
    levelState = LevelStateType::NotPlaying;
    onLevelInit.Raise();
    StartRoutine(DelayedInvokeCoroutine(onLevelAwake));
}

void LevelManager::StartLevel() {
    if (levelState != LevelStateType::NotPlaying)
        return;
    onLevelStart.Raise();
    Analytics::ReportGameStarted(std::to_string(Level()));
    levelState = LevelStateType::Playing;
}

void LevelManager::PauseLevel() {
    onLevelPause.Raise();
    levelState = LevelStateType::Paused;
}

void LevelManager::ResumeLevel() {
    onLevelResume.Raise();
    levelState = LevelStateType::Playing;
}

void LevelManager::WinLevel() {
    if (levelState != LevelStateType::Playing)
        return;
    ReportGameFinished(true);
    levelState = LevelStateType::Won;
    if (GoToNextLevelOnLevelWin)
        shouldCompleteLevelOnLevelComplete = true;
    onLevelWin.Raise();
}

void LevelManager::LoseLevel() {
    if (levelState != LevelStateType::Playing)
        return;
    shouldCompleteLevelOnLevelComplete = false;
    ReportGameFinished(false);
    levelState = LevelStateType::Lost;
    onLevelLose.Raise();
}

void LevelManager::CompleteLevel() {
    onLevelComplete.Raise();
    levelState = LevelStateType::NotPlaying;
    if (shouldCompleteLevelOnLevelComplete)
        GoToNextLevelImmediate();
    onLevelInit.Raise();
    StartRoutine(DelayedInvokeCoroutine(onLevelAwake));
}

void LevelManager::RestartLevel() {
    CompleteLevel();
    StartLevel();
}

void LevelManager::GoToNextLevel(bool immediate) {
    if (immediate)
        GoToNextLevelImmediate();
    else
        shouldCompleteLevelOnLevelComplete = true;
}

void LevelManager::GoToNextLevelImmediate() {
    levelTracker.SetLevel(levelTracker.Level() + 1);
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::GoToPreviousLevelImmediate() {
    levelTracker.SetLevel(levelTracker.Level() - 1);
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::GoToLevelImmediate(int level) {
    levelTracker.SetLevel(level);
    shouldCompleteLevelOnLevelComplete = false;
}

void LevelManager::OnApplicationQuit() {
    if (shouldCompleteLevelOnLevelComplete) {
        GoToNextLevelImmediate();
        return;
    }
    if (initialized && IsPlaying())
        ReportGameFinished(false);
}

void LevelManager::ReportGameFinished(bool levelComplete) {
    const float score = static_cast<float>(ScoreManager::Instance()->Score());
    Analytics::ReportGameFinished(levelComplete, score, std::to_string(Level()), {});
}

Routine LevelManager::DelayedInvokeCoroutine(Callbacks<> callbacks) {
    co_await WaitForEndOfFrame{};
    callbacks.Raise();
}

void LevelManager::Reflect(Fields& fields) {
    fields("GoToNextLevelOnLevelWin", GoToNextLevelOnLevelWin);
}

void LevelManager::Operations(OperationTable<LevelManager>& table) {
    table.Add("StartLevel", &LevelManager::StartLevel);
    table.Add("PauseLevel", &LevelManager::PauseLevel);
    table.Add("ResumeLevel", &LevelManager::ResumeLevel);
    table.Add("WinLevel", &LevelManager::WinLevel);
    table.Add("LoseLevel", &LevelManager::LoseLevel);
    table.Add("CompleteLevel", &LevelManager::CompleteLevel);
    table.Add("RestartLevel", &LevelManager::RestartLevel);
    table.Add("GoToNextLevel", &LevelManager::GoToNextLevel);
    table.Add("GoToNextLevelImmediate", &LevelManager::GoToNextLevelImmediate);
    table.Add("GoToPreviousLevelImmediate", &LevelManager::GoToPreviousLevelImmediate);
    table.Add("GoToLevelImmediate", &LevelManager::GoToLevelImmediate);
    table.Add("UpdateProgress", &LevelManager::UpdateProgress);
}

} // namespace volley
