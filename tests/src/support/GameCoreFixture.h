#pragma once

#include "engine/core/Database.h"
#include "engine/core/KeyValueStore.h"
#include "engine/platform/TestWorld.h"
#include "src/analytics/AnalyticsOutbox.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace volleytest {

inline const char* StateName(arcade::LevelStateType state) {
    switch (state) {
    case arcade::LevelStateType::Playing:
        return "Playing";
    case arcade::LevelStateType::Paused:
        return "Paused";
    case arcade::LevelStateType::Won:
        return "Won";
    case arcade::LevelStateType::Lost:
        return "Lost";
    case arcade::LevelStateType::NotPlaying:
        return "NotPlaying";
    }
    return "?";
}

// A world with the two managers the lifecycle needs, made on demand so a test can prepare the store
// first, and a trace of every level event with the state and level each callback saw.
class GameCoreFixture {
public:
    // Before the world: quitting (in the world's destructor) still raises traced events.
    std::vector<std::string> trace;
    engine::TestWorld world;
    arcade::ScoreManager* score = nullptr;
    arcade::LevelManager* level = nullptr;

    void CreateManagers(bool goToNextLevelOnLevelWin = true) {
        engine::SceneObject& managers = world.CreateObject("Managers");
        managers.SetActive(false);
        score = &managers.AddComponent<arcade::ScoreManager>();
        level = &managers.AddComponent<arcade::LevelManager>();
        level->GoToNextLevelOnLevelWin = goToNextLevelOnLevelWin;
        managers.SetActive(true);
    }

    // Creates the managers, traces every event and runs the first frame (the lifecycle's Initialize).
    void StartGame(bool goToNextLevelOnLevelWin = true) {
        CreateManagers(goToNextLevelOnLevelWin);
        TraceEvents();
        world.Step(1);
        trace.clear();
    }

    void TraceEvents() {
        const std::pair<const char*, engine::Callbacks<>*> events[] = {
            {"Init", &level->OnLevelInit()},          {"Awake", &level->OnLevelAwake()},
            {"Start", &level->OnLevelStart()},        {"Pause", &level->OnLevelPause()},
            {"Resume", &level->OnLevelResume()},      {"Win", &level->OnLevelWin()},
            {"Lose", &level->OnLevelLose()},          {"Complete", &level->OnLevelComplete()},
            {"LevelChange", &level->OnLevelChange()},
        };
        for (const auto& [name, list] : events)
            list->Add([this, name = std::string(name)] { Note(name); });
    }

    // "Win:Won:L1:r2": the event, the state, the level and the number of stored reports at that moment.
    void Note(const std::string& what) {
        std::ostringstream line;
        line << what << ":" << StateName(level->LevelState()) << ":L" << level->Level() << ":r"
             << Reports().size();
        trace.push_back(line.str());
    }

    std::vector<arcade::AnalyticsReport> Reports() {
        return arcade::AnalyticsOutbox(world.Store().GetDatabase()).ReadAll();
    }

    // Runs operations named by a space-separated script ("Start Win Complete").
    void Play(const std::string& script) {
        const std::map<std::string, std::function<void()>> ops = {
            {"Start", [&] { level->StartLevel(); }},
            {"Win", [&] { level->WinLevel(); }},
            {"Lose", [&] { level->LoseLevel(); }},
            {"Complete", [&] { level->CompleteLevel(); }},
            {"Restart", [&] { level->RestartLevel(); }},
            {"Pause", [&] { level->PauseLevel(); }},
            {"Resume", [&] { level->ResumeLevel(); }},
            {"Next", [&] { level->GoToNextLevel(false); }},
            {"NextNow", [&] { level->GoToNextLevelImmediate(); }},
            {"PreviousNow", [&] { level->GoToPreviousLevelImmediate(); }},
            {"Score3", [&] { score->SetScore(3); }},
        };
        std::istringstream words(script);
        for (std::string word; words >> word;)
            ops.at(word)();
    }

    // Quits the world and reads the data file back the way the next run would.
    struct AfterQuit {
        bool hasLevel;
        int level;
        std::vector<arcade::AnalyticsReport> reports;
    };
    AfterQuit QuitAndReopen() {
        world.Quit();
        engine::KeyValueStore store(world.StorePath());
        AfterQuit after{store.HasKey("Level"), store.GetInt("Level", -1), {}};
        after.reports = arcade::AnalyticsOutbox(store.GetDatabase()).ReadAll();
        store.Close();
        return after;
    }
};

} // namespace volleytest
