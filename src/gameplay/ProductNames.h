#pragma once

namespace volley {

// What the game calls itself, its player data and the environment variables it reads: app/main.cpp
// gives them to the engine, and the game's tests use them to play on the same file.
inline constexpr const char* kProgramName = "volley";
inline constexpr const char* kStoreFile = "volley.db";
inline constexpr const char* kDataDirVariable = "VOLLEY_DATA_DIR";
inline constexpr const char* kDataFolder = "volley";
inline constexpr const char* kContentDirVariable = "VOLLEY_CONTENT_DIR";

} // namespace volley
