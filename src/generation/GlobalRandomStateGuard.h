#pragma once

#include "engine/core/Random.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Puts the global generator's state back however the scope is left: the selectors draw with a state
// of their own swapped in, and no other user of the global generator may notice.
class GlobalRandomStateGuard {
public:
    GlobalRandomStateGuard() : saved_(Random::GetState()) {}
    ~GlobalRandomStateGuard() { Random::SetState(saved_); }
    GlobalRandomStateGuard(const GlobalRandomStateGuard&) = delete;
    GlobalRandomStateGuard& operator=(const GlobalRandomStateGuard&) = delete;

private:
    Random::State saved_;
};

} // namespace arcade
