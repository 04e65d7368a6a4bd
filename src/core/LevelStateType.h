/*
 * Level lifecycle states; their numbers feed the state digest, so renumbering changes it.
 */
#pragma once

#include "src/Namespace.h"

#include <cstdint>

namespace volley {

enum class LevelStateType : int32_t {
    Playing = 0,
    Paused = 1,
    Won = 2,
    Lost = 3,
    NotPlaying = 4,
};

} // namespace volley
