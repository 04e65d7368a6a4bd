#include "src/generation/LevelShowcase.h"

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/LevelGenerationManager.h"

#include <iostream>

namespace arcade {

ENGINE_COMPONENT(LevelShowcase);

void LevelShowcase::OnFirstFrame() {
    StartRoutine(Show());
}

Routine LevelShowcase::Show() {
    for (int level = FirstLevel; level <= LastLevel; ++level) {
        LevelGenerationManager& manager = *LevelGenerationManager::Instance();
        // Cleared in the same call as the next one is built: it is destroyed only at the end of the
        // frame, so the new level still finds its ending marker.
        if (level > FirstLevel)
            manager.Clear(level - 1);
        const Ref<SceneObject> built = manager.Generate(level);
        std::cout << "Level " << level << ": " << manager.GetTemplate(level)->Name() << std::endl;
        if (Camera) {
            const glm::vec3 target = built->GetTransform().Position();
            Camera->SetPosition(target + CameraOffset);
            Camera->LookAt(target);
        }
        co_await WaitForSeconds{SecondsPerLevel};
    }
    LevelGenerationManager::Instance()->Clear(LastLevel);
}

void LevelShowcase::Reflect(Fields& fields) {
    fields("FirstLevel", FirstLevel);
    fields("LastLevel", LastLevel);
    fields("SecondsPerLevel", SecondsPerLevel);
    fields("Camera", Camera);
    fields("CameraOffset", CameraOffset);
}

} // namespace arcade
