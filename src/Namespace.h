#pragma once

#include "src/ArcadeNamespace.h"

// The game's code lives in namespace volley and uses the engine's and the framework's names unqualified.
namespace volley {
using namespace ::engine;
using namespace ::arcade;
} // namespace volley

// The registration macros' names from before the engine named them for itself, kept for one release so
// game code written against them still builds. New code uses the ENGINE_ names.
#define VOLLEY_COMPONENT(T) ENGINE_COMPONENT(T)
#define VOLLEY_ASSET(T) ENGINE_ASSET(T)
#define VOLLEY_ON_LOAD(fn) ENGINE_ON_LOAD(fn)
#define VOLLEY_ENUM_NAMES(...) ENGINE_ENUM_NAMES(__VA_ARGS__)
