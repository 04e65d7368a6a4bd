#pragma once

#include "engine/core/EnumNames.h"
#include "src/Namespace.h"

#include <cstdint>

namespace volley {

// Which quantity of a shot is fixed; the solver finds the others.
enum class ShootingType : int32_t {
    Angle = 0,
    Time = 1,
    Force = 2,
};

ENGINE_ENUM_NAMES(ShootingType, "Angle", "Time", "Force");

} // namespace volley
