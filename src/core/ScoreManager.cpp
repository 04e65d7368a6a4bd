/*
 * SetScore only assigns and raises; the callback that Initialize puts on the event passes a new
 * record to SetBestScore, which stores it.
 */
#include "src/core/ScoreManager.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(ScoreManager);

void ScoreManager::OnCreate() {
    ComponentSingleton::OnCreate();
    Initialize();
}

void ScoreManager::Initialize() {
    onScoreChange = Callbacks<>();
    onScoreChange.Add([this] {
        if (score > bestScore)
            SetBestScore(score);
    });
    // Goes through the setter, so a stored best above 0 is written back and announced, while an
    // absent one changes nothing.
    SetBestScore(World::Current().Store().GetInt(BEST_SCORE_KEY, 0));
}

void ScoreManager::SetScore(int value) {
    score = value;
    onScoreChange.Raise();
}

void ScoreManager::SetBestScore(int value) {
    if (value <= bestScore)
        return;
    bestScore = value;
    World::Current().Store().SetInt(BEST_SCORE_KEY, value);
    onBestScoreChange.Raise();
}

} // namespace arcade
