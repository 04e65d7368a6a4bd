/*
 * Keeps a level number and a progress fraction, storing the level but not the progress, and raises
 * an event after each is set.
 */
#include "src/core/LevelTracker.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

#include <algorithm>
#include <cmath>

namespace arcade {

namespace {

bool IsLevel(int value) {
    return value >= 1 && value <= LevelTracker::kMaxLevel;
}

} // namespace

void LevelTracker::Initialize() {
    // The stored number is tested too, so a saved 0 or -3 loads as 1.
    const int stored = World::Current().Store().GetInt(LEVEL_PLAYER_PREFS_KEY, DEFAULT_LEVEL);
    level = IsLevel(stored) ? stored : DEFAULT_LEVEL;
}

void LevelTracker::SetLevel(int value) {
    if (!IsLevel(value))
        return;
    // Field and store are both written before the event, so a callback reading either finds the
    // new level.
    level = value;
    World::Current().Store().SetInt(LEVEL_PLAYER_PREFS_KEY, value);
    onLevelChange.Raise();
}

void LevelTracker::SetProgress(float value) {
    // A NaN would pass through std::clamp; progress must stay a number in range.
    progress = std::isnan(value) ? 0.f : std::clamp(value, 0.f, 1.f);
    onProgressChange.Raise();
}

} // namespace arcade
