/*
 * Polls two keys on each update and ends the current level as won or lost, in debug builds only.
 */
#include "src/screens/DebugLevelKeys.h"

#include "engine/core/World.h"
#include "src/core/LevelManager.h"
#include "src/screens/DebugBuild.h"

namespace volley {

ENGINE_COMPONENT(DebugLevelKeys);

void DebugLevelKeys::OnUpdate() {
    if constexpr (IS_DEBUG_BUILD) {
        const InputState& input = World::Current().GetInput();
        const Ref<LevelManager> level = LevelManager::Instance();
        if (!level)
            return;
        // When both keys go down in the same frame, the win is taken.
        if (input.GetKeyDown(WIN_KEY))
            level->WinLevel();
        else if (input.GetKeyDown(LOSE_KEY))
            level->LoseLevel();
    }
}

} // namespace volley
