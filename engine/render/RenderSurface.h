#pragma once

#include <glm/vec2.hpp>

namespace engine {

// Where frames go: a window in a real run. The render system draws only when it can.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    // In pixels.
    virtual glm::ivec2 DrawableSize() const = 0;
    // False while minimised or hidden away; rendering pauses.
    virtual bool CanDraw() const = 0;
    virtual void Present() = 0;
};

} // namespace engine
