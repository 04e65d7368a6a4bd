#pragma once

#include "engine/render/Gradient.h"
#include "engine/render/RenderQueue.h"

#include <glm/vec3.hpp>
#include <span>

namespace engine {

// A strip through points that turns its face to the camera, for lines and trails. Width and colour
// run from the first point (0) to the last (1) by length along the strip. Widths are in world units,
// but no point is drawn wider than `maxScreenWidth` of the view's height: a strip that passes by the
// camera, or behind it, stays a streak instead of covering the screen.
void AddRibbon(RenderQueue& queue, const RenderView& view, std::span<const glm::vec3> points,
               float startWidth, float endWidth, const Gradient& colors, const Color& tint,
               float maxScreenWidth);

} // namespace engine
