#pragma once

#include "engine/core/EnumNames.h"
#include "src/Namespace.h"

namespace volley {

// The three strengths of camera shake the game asks for.
enum class ImpulseType { Light = 0, Medium = 1, Heavy = 2 };
ENGINE_ENUM_NAMES(ImpulseType, "Light", "Medium", "Heavy");

} // namespace volley
