#include "src/gameplay/LevelController.h"

#include "engine/core/SceneObject.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/gameplay/LevelBehaviour.h"
#include "src/generation/LevelGenerationManager.h"

namespace volley {

ENGINE_COMPONENT(LevelController);

void LevelController::OnEnable() {
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    subscriptions = {
        level->OnLevelInit().Add([this] { OnLevelInit(); }),
        level->OnLevelAwake().Add([this] { OnLevelAwake(); }),
        level->OnLevelStart().Add([this] { OnLevelStart(); }),
        level->OnLevelWin().Add([this] { OnLevelWin(); }),
        level->OnLevelLose().Add([this] { OnLevelLose(); }),
        level->OnLevelComplete().Add([this] { OnLevelComplete(); }),
    };
}

void LevelController::OnDisable() {
    // At scene teardown the level manager may already be gone; its lists went with it.
    const Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    level->OnLevelInit().Remove(subscriptions[0]);
    level->OnLevelAwake().Remove(subscriptions[1]);
    level->OnLevelStart().Remove(subscriptions[2]);
    level->OnLevelWin().Remove(subscriptions[3]);
    level->OnLevelLose().Remove(subscriptions[4]);
    level->OnLevelComplete().Remove(subscriptions[5]);
    subscriptions = {};
}

void LevelController::OnLevelInit() {
    LevelManager::Instance()->SetProgress(0.f);
    const Ref<SceneObject> built = LevelGenerationManager::Instance()->Generate();
    currentLevel =
        built ? Ref<LevelBehaviour>(built->GetComponentInChildren<LevelBehaviour>()) : Ref<LevelBehaviour>();
}

void LevelController::OnLevelComplete() {
    if (LevelManager::Instance()->LevelState() == LevelStateType::Lost)
        if (Ref<ScoreManager> score = ScoreManager::Instance())
            score->SetScore(0);
    // A level left during its slow motion (completed from code, not by a button after it) would hand
    // its slowed time to the next one, whose archer keeps the scale it finds.
    if (Ref<TimeScaleManager> time = TimeScaleManager::Instance())
        time->RestoreNormalSpeed();
    LevelGenerationManager::Instance()->Generator().Clear();
}

} // namespace volley
