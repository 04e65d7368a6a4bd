#pragma once

#include "engine/core/Callbacks.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// A callback list that already holds one callback doing nothing, so raising it never meets an empty
// list: the game's events all start this way.
template <class... Args> Callbacks<Args...> NoOpCallbacks() {
    Callbacks<Args...> list;
    list.Add([](Args...) {});
    return list;
}

} // namespace arcade
