#pragma once

#include "engine/render/RenderOverlay.h"

namespace engine {

// Draws the interface over the 3-D scene through the render device (the Null device counts what it is
// handed).
class UiOverlay final : public RenderOverlay {
public:
    void DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) override;
};

} // namespace engine
