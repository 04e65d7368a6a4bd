#pragma once

#include "engine/core/EnumNames.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Possible: a press is being watched; Active: the drag is captured; NotPossible: no press, or declined.
enum class GestureState { Possible = 0, Active = 1, NotPossible = 2 };
ENGINE_ENUM_NAMES(GestureState, "Possible", "Active", "NotPossible");

} // namespace arcade
