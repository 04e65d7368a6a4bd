#pragma once

#include "engine/core/StateDigest.h"

namespace engine {
class World;
}

namespace arcade {

// The game core's part of a frame's state digest: "level" (number and lifecycle state), "score"
// (score and best) and "coins", each only while its manager exists.
void DigestGameState(engine::World& world, engine::StateDigest& digest);

} // namespace arcade
