#pragma once

namespace volley {

// Whether this is a debug build of the game: a build-time switch (CMake's Debug build or the
// VOLLEY_DEBUG_BUILD option), never a run-time flag.
#if defined(VOLLEY_DEBUG_BUILD)
inline constexpr bool IS_DEBUG_BUILD = true;
#else
inline constexpr bool IS_DEBUG_BUILD = false;
#endif

} // namespace volley
