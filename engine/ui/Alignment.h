#pragma once

#include "engine/core/EnumNames.h"

#include <glm/vec2.hpp>

namespace engine {

// Where content sits inside a rectangle: text in a label, children in a layout group.
enum class Alignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};
ENGINE_ENUM_NAMES(Alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight");

// The alignment as fractions of the free space: x 0 left .. 1 right, y 0 bottom .. 1 top.
inline glm::vec2 AlignmentFactors(Alignment a) {
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

} // namespace engine
