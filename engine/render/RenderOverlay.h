#pragma once

#include <glm/vec2.hpp>

namespace engine {

class RenderDevice;
class World;

// Drawn by the render system after the last camera and before the frame is read back or shown: the
// user interface draws itself over the 3-D scene this way.
// Overlays draw by ascending Layer, in the order they were added within a layer.
class RenderOverlay {
public:
    // The interface's layer; developer tools draw above it.
    static constexpr int kInterfaceLayer = 0;
    static constexpr int kToolsLayer = 100;

    virtual ~RenderOverlay() = default;
    virtual int Layer() const { return kInterfaceLayer; }
    virtual void DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) = 0;
};

} // namespace engine
