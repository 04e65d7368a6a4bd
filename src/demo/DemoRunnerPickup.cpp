/*
 * Answers a trigger contact with the runner in one of two ways, chosen by the Finish flag, and
 * hands the result to the level or score manager.
 */
#include "src/demo/DemoRunnerPickup.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "src/Namespace.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"
#include "src/movement/MoverController.h"

namespace volley {

ENGINE_COMPONENT(DemoRunnerPickup);

void DemoRunnerPickup::OnTriggerEnter(Collider& other) {
    // The parents are searched too, so a collider on a child of the runner's object counts.
    if (!other.Owner().GetComponentInParent<MoverController>())
        return;
    if (Finish) {
        if (const Ref<LevelManager> levels = LevelManager::Instance())
            levels->WinLevel();
        return;
    }
    if (const Ref<ScoreManager> score = ScoreManager::Instance())
        score->SetScore(score->Score() + 1);
    // Reached even without a score manager: the coin then goes uncounted.
    Destroy(&Owner());
}

void DemoRunnerPickup::Reflect(Fields& f) {
    f("Finish", Finish);
}

} // namespace volley
