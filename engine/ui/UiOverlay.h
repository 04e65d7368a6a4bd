#pragma once

#include "engine/render/RenderOverlay.h"
#include "engine/ui/UiRenderer.h"

namespace engine {

// Draws the interface over the 3-D scene on a device with pixels (OpenGL); over the Null device the
// interface is laid out and hit-tested but not drawn.
class UiOverlay final : public RenderOverlay {
public:
    void DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) override;

private:
    UiRenderer renderer_;
};

} // namespace engine
