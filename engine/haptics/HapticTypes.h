#pragma once

#include "engine/core/EnumNames.h"

namespace engine {

// The kinds of haptic feedback a game asks for; each plays its own pattern on the device.
enum class HapticTypes {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

ENGINE_ENUM_NAMES(HapticTypes, "Selection", "Success", "Warning", "Failure", "LightImpact", "MediumImpact",
                  "HeavyImpact", "RigidImpact", "SoftImpact", "None");

} // namespace engine
