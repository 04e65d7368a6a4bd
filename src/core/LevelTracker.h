#pragma once

#include "engine/core/Callbacks.h"
#include "src/ArcadeNamespace.h"
#include "src/core/NoOpCallbacks.h"

#include <limits>

namespace arcade {

// The current level number, kept in the key-value store under "Level", and the progress through the
// level. Every accepted change is written at once and announced.
class LevelTracker {
public:
    static constexpr int DEFAULT_LEVEL = 1;
    static constexpr const char* LEVEL_PLAYER_PREFS_KEY = "Level";
    // The highest level number kept: the one after it is still an int.
    static constexpr int kMaxLevel = std::numeric_limits<int>::max() - 1;

    // Raised after every accepted level change.
    Callbacks<>& OnLevelChange() { return onLevelChange; }
    // Raised after every progress assignment, changed or not.
    Callbacks<>& OnProgressChange() { return onProgressChange; }

    // Takes the stored level (DEFAULT_LEVEL when absent), with no event and no write. A stored number
    // the setter would refuse is a bad level and ignored the same way: the tracker stays at DEFAULT_LEVEL.
    void Initialize();

    int Level() const { return level; }
    // Values below 1 or above kMaxLevel are ignored without a trace.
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

} // namespace arcade
