#pragma once

#include "engine/core/EnumNames.h"
#include "src/Namespace.h"

namespace volley {

// Possible: a press is being watched; Active: the drag is captured; NotPossible: no press, or declined.
enum class GestureState { Possible = 0, Active = 1, NotPossible = 2 };
VOLLEY_ENUM_NAMES(GestureState, "Possible", "Active", "NotPossible");

} // namespace volley
