#pragma once

#include "engine/core/Color.h"

#include <glm/vec3.hpp>

namespace engine {

// Lines for looking at what code computes (aim rays, bounds), drawn on top of the frame.
class DebugDraw {
public:
    // Stays drawn for `duration` seconds of scaled time; 0 draws it in the current frame only.
    static void Line(const glm::vec3& from, const glm::vec3& to, const Color& color = Color::White(), float duration = 0.f);
    static void Ray(const glm::vec3& origin, const glm::vec3& direction, const Color& color = Color::White(),
                    float duration = 0.f);
};

} // namespace engine
