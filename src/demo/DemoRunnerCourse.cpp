/*
 * Shows a run's score and distance on a label and offers a Continue operation that starts the next
 * run. Nothing is cached from the managers: each frame reads the score and level state anew and
 * picks the text from them.
 */
#include "src/demo/DemoRunnerCourse.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/RichTextLabel.h"
#include "src/Namespace.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"

#include <string>

namespace volley {

ENGINE_COMPONENT(DemoRunnerCourse);

void DemoRunnerCourse::Operations(OperationTable<DemoRunnerCourse>& table) {
    table.Add("Continue", &DemoRunnerCourse::Continue);
}

void DemoRunnerCourse::OnCreate() {
    // Distance is measured from here, so a runner placed at z = 5 starts at 0 m.
    if (Runner)
        startZ = Runner->Position().z;
}

float DemoRunnerCourse::Distance() const {
    return Runner ? Runner->Position().z - startZ : 0.f;
}

void DemoRunnerCourse::Continue() {
    LevelManager& levels = *LevelManager::Instance();
    // A finished level is completed before the next starts; from other states the start follows
    // directly.
    if (levels.LevelState() == LevelStateType::Won || levels.LevelState() == LevelStateType::Lost)
        levels.CompleteLevel();
    levels.StartLevel();
}

void DemoRunnerCourse::OnUpdate() {
    if (!Label)
        return;
    const Ref<ScoreManager> score = ScoreManager::Instance();
    const Ref<LevelManager> levels = LevelManager::Instance();
    const std::string points = std::to_string(score ? score->Score() : 0);
    // The cast drops the fraction: 12.9 shows as 12 m.
    const std::string metres = std::to_string(static_cast<int>(Distance())) + " m";
    if (!levels || levels->LevelState() == LevelStateType::NotPlaying)
        Label->SetText("Tap to run, slide or use the stick to steer");
    else if (levels->LevelState() == LevelStateType::Won)
        Label->SetText("Finish!  Score " + points + "  (" + metres + ")  Tap to run on");
    else
        Label->SetText("Score " + points + "   " + metres);
}

void DemoRunnerCourse::Reflect(Fields& f) {
    f("Runner", Runner);
    f("Label", Label);
}

} // namespace volley
