/*
 * Level lifecycle states; the state digest hashes their numbers, so renumbering changes it.
 */
#pragma once

#include "src/ArcadeNamespace.h"

#include <cstdint>

namespace arcade {

enum class LevelStateType : int32_t {
    Playing = 0,
    Paused = 1,
    Won = 2,
    Lost = 3,
    NotPlaying = 4,
};

} // namespace arcade
