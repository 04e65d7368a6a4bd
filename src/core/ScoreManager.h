#pragma once

#include "engine/core/Callbacks.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/core/NoOpCallbacks.h"

namespace arcade {

// The score of the current run (never stored) and the best score ever reached (stored under
// "BestScore"). Initialize puts the best-score follower first on OnScoreChange, so a score that
// passes the best is stored and announced before any other score callback runs.
class ScoreManager : public ComponentSingleton<ScoreManager> {
public:
    static constexpr const char* BEST_SCORE_KEY = "BestScore";

    int Score() const { return score; }
    // No comparison and no range test: every assignment is announced.
    void SetScore(int value);

    int BestScore() const { return bestScore; }
    // Only a value above the current best is taken, stored and announced.
    void SetBestScore(int value);

    // Replaces every callback on OnScoreChange with the best-score follower, then takes the stored best.
    void Initialize();

    Callbacks<>& OnScoreChange() { return onScoreChange; }
    Callbacks<>& OnBestScoreChange() { return onBestScoreChange; }

    void OnCreate() override;

private:
    Callbacks<> onScoreChange = NoOpCallbacks<>();
    int score = 0;
    Callbacks<> onBestScoreChange = NoOpCallbacks<>();
    int bestScore = 0;
};

} // namespace arcade
