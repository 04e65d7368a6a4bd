#pragma once

#include "engine/core/EnumNames.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// The drag direction a gesture capturer claims for its scroll area.
enum class GestureType { Horizontal = 0, Vertical = 1, Any = 2, DontCapture = 3 };
ENGINE_ENUM_NAMES(GestureType, "Horizontal", "Vertical", "Any", "DontCapture");

} // namespace arcade
