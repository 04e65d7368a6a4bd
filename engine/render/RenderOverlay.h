#pragma once

#include <glm/vec2.hpp>

namespace engine {

class RenderDevice;
class World;

// Drawn by the render system after the last camera and before the frame is read back or shown: the
// user interface draws itself over the 3-D scene this way.
class RenderOverlay {
public:
    virtual ~RenderOverlay() = default;
    virtual void DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) = 0;
};

} // namespace engine
