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
    Listen(level->OnLevelInit(), [this] { OnLevelInit(); });
    Listen(level->OnLevelAwake(), [this] { OnLevelAwake(); });
    Listen(level->OnLevelStart(), [this] { OnLevelStart(); });
    Listen(level->OnLevelWin(), [this] { OnLevelWin(); });
    Listen(level->OnLevelLose(), [this] { OnLevelLose(); });
    Listen(level->OnLevelComplete(), [this] { OnLevelComplete(); });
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
