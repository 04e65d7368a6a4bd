#pragma once

#include "engine/core/Callbacks.h"
#include "src/Namespace.h"
#include "src/core/NoOpCallbacks.h"

namespace volley {

// The current level number, kept in the key-value store under "Level", and the progress through the
// level. Every accepted change is written at once and announced.
class LevelTracker {
public:
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr const char* LEVEL_PLAYER_PREFS_KEY = "Level";

    // Raised after every accepted level change.
    Callbacks<>& OnLevelChange() { return onLevelChange; }
    // Raised after every progress assignment, changed or not.
    Callbacks<>& OnProgressChange() { return onProgressChange; }

    // Takes the stored level as it is (DEFAULT_LEVEL when absent), with no event and no write.
    void Initialize();

    int Level() const { return level; }
    // Values below 1 are ignored without a trace.
    void SetLevel(int value);

    float Progress() const { return progress; }
    // Clamped to [0, 1].
    void SetProgress(float value);

private:
    Callbacks<> onLevelChange = NoOpCallbacks<>();
    int level = DEFAULT_LEVEL;
    Callbacks<> onProgressChange = NoOpCallbacks<>();
    float progress = 0.f;
};

} // namespace volley
