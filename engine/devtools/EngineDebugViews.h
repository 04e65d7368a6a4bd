#pragma once

#include "engine/core/Color.h"

namespace engine {

// The colour a layer's colliders are drawn in: a hue of its own for each of the 32 layers, triggers
// paler than solid colliders.
Color DebugLayerColor(int layer, bool trigger);

// The names of the engine's own debug views.
inline constexpr const char* kCollidersView = "Colliders and triggers";
inline constexpr const char* kContactsView = "Contacts of the last step";
inline constexpr const char* kCameraViewsView = "Camera rig views";

} // namespace engine
