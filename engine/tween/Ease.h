#pragma once

#include "engine/core/EnumNames.h"

namespace engine {

// How a tween's linear progress maps to the interpolation factor. Every easing gives exactly 0 at 0
// and exactly 1 at 1, so a tween starts and ends on its values; back and elastic overshoot between.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};
ENGINE_ENUM_NAMES(Ease, "Linear", "InQuad", "OutQuad", "InOutQuad", "InCubic", "OutCubic", "InOutCubic",
                  "InBack", "OutBack", "InOutBack", "InElastic", "OutElastic", "InOutElastic");

// The eased factor at progress `t`; `t` is clamped to [0, 1].
float EaseValue(Ease ease, float t);

} // namespace engine
