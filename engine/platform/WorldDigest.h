#pragma once

#include "engine/core/StateDigest.h"

#include <functional>

namespace engine {

class World;

// The engine's part of a frame's state digest, and the program's part after it.
class WorldDigest {
public:
    // Adds the program's own items (its score, its level) after the engine's.
    using Extra = std::function<void(World&, StateDigest&)>;

    // "time" (frame count, scaled time, time scale, physics step), "random" (the global generator's
    // state), then one "body PATH" per simulated rigid body in hierarchy order (pose, velocities,
    // sleep), then the extra items. A path names an object among same-named siblings by its place
    // ("Arrow#3"), so it is the same in every run.
    static StateDigest Take(World& world, const Extra& extra = {});
};

} // namespace engine
