/*
 * Moves a level through its states and carries a won level's advance across completion, quitting
 * or a killed run. OnCreate settles the stored level, and the first frame enters NotPlaying; from
 * there StartLevel, then WinLevel or LoseLevel, then CompleteLevel form one round. The advance is
 * first only marked, in memory and in the store, and CompleteLevel or a quit turns the mark into a
 * new level number.
 */
#include "src/core/LevelManager.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "src/ArcadeNamespace.h"
#include "src/analytics/Analytics.h"
#include "src/core/ScoreManager.h"

#include <string>

namespace arcade {

ENGINE_COMPONENT(LevelManager);

void LevelManager::OnCreate() {
    SimpleSingleton::OnCreate();
    // Has to come before the tracker is initialised, because it writes the level straight to the
    // store and not through the tracker.
    TakeStoredAdvance();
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
    // Reported before any callback runs, since a callback that completes the level could change
    // the number the report carries.
    ReportGameFinished(true);
    levelState = LevelStateType::Won;
    // Marked before OnLevelWin is raised, so a callback that calls CompleteLevel right away
    // already gets the advance.
    if (GoToNextLevelOnLevelWin)
        SetAdvancePending(true);
    onLevelWin.Raise();
}

void LevelManager::LoseLevel() {
    if (levelState != LevelStateType::Playing)
        return;
    // GoToNextLevel(false) may have marked an advance during play; left in place, it would move
    // the level on after a loss.
    SetAdvancePending(false);
    ReportGameFinished(false);
    levelState = LevelStateType::Lost;
    onLevelLose.Raise();
}

// OnLevelComplete callbacks still see the old state, such as Won or Lost. The advance is taken
// before OnLevelInit, so those callbacks read the new number: after a win on level 3 they see 4.
void LevelManager::CompleteLevel() {
    onLevelComplete.Raise();
    levelState = LevelStateType::NotPlaying;
    // Taking the advance also clears the mark, so a second CompleteLevel without another win stays
    // on the same level.
    if (shouldCompleteLevelOnLevelComplete)
        GoToNextLevelImmediate();
    onLevelInit.Raise();
    StartRoutine(DelayedInvokeCoroutine(onLevelAwake));
}

// With an advance pending, as after a win, this starts the next level and not the same one. Both
// calls run in one frame, so OnLevelStart comes before the delayed OnLevelAwake.
void LevelManager::RestartLevel() {
    CompleteLevel();
    StartLevel();
}

void LevelManager::GoToNextLevel(bool immediate) {
    if (immediate)
        GoToNextLevelImmediate();
    else
        SetAdvancePending(true);
}

void LevelManager::GoToNextLevelImmediate() {
    levelTracker.SetLevel(levelTracker.Level() + 1);
    SetAdvancePending(false);
}

void LevelManager::GoToPreviousLevelImmediate() {
    levelTracker.SetLevel(levelTracker.Level() - 1);
    SetAdvancePending(false);
}

void LevelManager::GoToLevelImmediate(int level) {
    levelTracker.SetLevel(level);
    SetAdvancePending(false);
}

void LevelManager::OnApplicationQuit() {
    // A pending advance is taken without a further report; a win has already sent its own.
    // Otherwise, quitting in the middle of play is reported as not completed.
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

void LevelManager::SetAdvancePending(bool pending) {
    const bool changed = pending != shouldCompleteLevelOnLevelComplete;
    shouldCompleteLevelOnLevelComplete = pending;
    // Only a change is written, so the many clears of a flag that was never set cost nothing.
    if (!changed)
        return;
    KeyValueStore& store = World::Current().Store();
    // Stores the level number rather than a plain flag, so that TakeStoredAdvance can tell a
    // current mark from a stale one.
    if (pending)
        store.SetInt(ADVANCE_PENDING_PLAYER_PREFS_KEY, levelTracker.Level());
    else
        store.DeleteKey(ADVANCE_PENDING_PLAYER_PREFS_KEY);
}

void LevelManager::TakeStoredAdvance() {
    KeyValueStore& store = World::Current().Store();
    if (!store.HasKey(ADVANCE_PENDING_PLAYER_PREFS_KEY))
        return;
    // With a marker of 7 and a stored level of 7 the level becomes 8; with a stored level already
    // at 8 it stays 8.
    const int won = store.GetInt(ADVANCE_PENDING_PLAYER_PREFS_KEY, 0);
    const int stored = store.GetInt(LevelTracker::LEVEL_PLAYER_PREFS_KEY, LevelTracker::DEFAULT_LEVEL);
    // The marker names the level it was set on: one that no longer matches the stored level is stale
    // (the advance was taken, or the level moved since) and is only dropped.
    if (won == stored)
        store.SetInt(LevelTracker::LEVEL_PLAYER_PREFS_KEY, stored + 1);
    // Deleted in both cases, so one marker can advance the level once at most.
    store.DeleteKey(ADVANCE_PENDING_PLAYER_PREFS_KEY);
}

// The list is a by-value parameter, so it lives in the coroutine frame until the wait ends.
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

} // namespace arcade
