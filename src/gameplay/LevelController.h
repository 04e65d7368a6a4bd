#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"

#include <array>

namespace volley {

class LevelBehaviour;

// The game's side of the level lifecycle: builds the current level's content on init and clears every
// built level on completion, resetting the score after a loss.
class LevelController : public ComponentSingleton<LevelController> {
public:
    // The marker of the level built last; empty until a level is built or when it has none.
    const Ref<LevelBehaviour>& CurrentLevel() const { return currentLevel; }

    void OnEnable() override;

private:
    void OnLevelInit();
    void OnLevelAwake() {}
    void OnLevelStart() {}
    void OnLevelWin() {}
    void OnLevelLose() {}
    void OnLevelComplete();

    Ref<LevelBehaviour> currentLevel;
};

} // namespace volley
