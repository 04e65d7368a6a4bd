#pragma once

#include "engine/core/EnumNames.h"
#include "src/Namespace.h"

namespace volley {

// The drag direction a gesture capturer claims for its scroll area.
enum class GestureType { Horizontal = 0, Vertical = 1, Any = 2, DontCapture = 3 };
VOLLEY_ENUM_NAMES(GestureType, "Horizontal", "Vertical", "Any", "DontCapture");

} // namespace volley
