#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Routine.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/core/LevelStateType.h"
#include "src/core/LevelTracker.h"
#include "src/core/NoOpCallbacks.h"
#include "src/core/SimpleSingleton.h"

namespace arcade {

// The one place that knows whether a level is being played, won or lost. It enforces the legal order
// of the lifecycle, advances the level number after a win, sends the analytics reports and announces
// every step through its events. Callbacks run synchronously inside the operation that raises them,
// so a callback sees the state the operation has reached at that point (OnLevelStart still sees
// NotPlaying; OnLevelWin already sees Won).
class LevelManager : public SimpleSingleton<LevelManager> {
public:
    // "_DEFAULT_TARGET_FRAME_RATE" would be a reserved identifier in C++.
    static constexpr int DEFAULT_TARGET_FRAME_RATE = 60;

    // Set in the scene: whether a win makes the next CompleteLevel (or quitting) advance the level.
    bool GoToNextLevelOnLevelWin = true;

    // The level whose advance is pending, kept beside "Level" while the advance waits for CompleteLevel
    // or a quit. A run killed in between finds it at the next start and takes the advance there, so the
    // won level is neither played nor reported a second time. Absent in stores that never had one.
    static constexpr const char* ADVANCE_PENDING_PLAYER_PREFS_KEY = "LevelAdvancePending";

    // The level events. Each starts with one callback that does nothing.
    Callbacks<>& OnLevelInit() { return onLevelInit; }
    // Raised at the end of the frame in which the level was initialised, with the callbacks the list
    // held when Initialize or CompleteLevel ran.
    Callbacks<>& OnLevelAwake() { return onLevelAwake; }
    Callbacks<>& OnLevelStart() { return onLevelStart; }
    Callbacks<>& OnLevelPause() { return onLevelPause; }
    Callbacks<>& OnLevelResume() { return onLevelResume; }
    Callbacks<>& OnLevelWin() { return onLevelWin; }
    Callbacks<>& OnLevelLose() { return onLevelLose; }
    Callbacks<>& OnLevelComplete() { return onLevelComplete; }

    arcade::LevelTracker& GetLevelTracker() { return levelTracker; }
    const arcade::LevelTracker& GetLevelTracker() const { return levelTracker; }
    int Level() const { return levelTracker.Level(); }
    void SetLevel(int level) { levelTracker.SetLevel(level); }
    float Progress() const { return levelTracker.Progress(); }
    void SetProgress(float progress) { levelTracker.SetProgress(progress); }
    Callbacks<>& OnLevelChange() { return levelTracker.OnLevelChange(); }
    Callbacks<>& OnProgressChange() { return levelTracker.OnProgressChange(); }

    LevelStateType LevelState() const { return levelState; }
    bool IsPlaying() const { return levelState == LevelStateType::Playing; }
    bool IsPaused() const { return levelState == LevelStateType::Paused; }
    bool IsWon() const { return levelState == LevelStateType::Won; }
    bool IsLost() const { return levelState == LevelStateType::Lost; }
    bool IsNotPlaying() const { return levelState == LevelStateType::NotPlaying; }

    // NotPlaying, OnLevelInit, and OnLevelAwake at the end of the frame. Runs on the first frame.
    void Initialize();
    // From NotPlaying only: OnLevelStart, the game-started report, then Playing.
    void StartLevel();
    void PauseLevel();
    void ResumeLevel();
    // From Playing only: the game-finished report (complete), Won, the advance flag, OnLevelWin.
    void WinLevel();
    // From Playing only: the advance flag cleared, the game-finished report, Lost, OnLevelLose.
    void LoseLevel();
    // From any state: OnLevelComplete, NotPlaying, the pending advance, OnLevelInit, OnLevelAwake at
    // the end of the frame.
    void CompleteLevel();
    void RestartLevel();

    // Immediate: advance now; otherwise only mark the advance for the next CompleteLevel or quit.
    void GoToNextLevel(bool immediate);
    void GoToNextLevelImmediate();
    // Ignored at level 1, apart from clearing the pending advance.
    void GoToPreviousLevelImmediate();
    void GoToLevelImmediate(int level);
    void UpdateProgress(float progress) { levelTracker.SetProgress(progress); }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnApplicationQuit() override;

    void Reflect(Fields& fields) override;
    static void Operations(OperationTable<LevelManager>& table);

private:
    // Waits until the end of the current frame, then raises the list as it was handed over.
    static Routine DelayedInvokeCoroutine(Callbacks<> callbacks);
    void ReportGameFinished(bool levelComplete);
    // Sets or clears the advance-pending flag and its stored twin, in the frame's transaction.
    void SetAdvancePending(bool pending);
    // Takes an advance that a killed run left pending: "Level" moves on before it is read.
    static void TakeStoredAdvance();

    arcade::LevelTracker levelTracker;
    bool shouldCompleteLevelOnLevelComplete = false;
    // The zero value until Initialize runs on the first frame.
    LevelStateType levelState = LevelStateType::Playing;
    // Whether Initialize has run: before it the Playing state is only the zero value, not a game.
    bool initialized = false;
    Callbacks<> onLevelInit = NoOpCallbacks<>();
    Callbacks<> onLevelAwake = NoOpCallbacks<>();
    Callbacks<> onLevelStart = NoOpCallbacks<>();
    Callbacks<> onLevelPause = NoOpCallbacks<>();
    Callbacks<> onLevelResume = NoOpCallbacks<>();
    Callbacks<> onLevelWin = NoOpCallbacks<>();
    Callbacks<> onLevelLose = NoOpCallbacks<>();
    Callbacks<> onLevelComplete = NoOpCallbacks<>();
};

} // namespace arcade
