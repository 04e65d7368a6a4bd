#include "engine/ui/UiOverlay.h"

#include "engine/render/GlRenderDevice.h"

namespace engine {

void UiOverlay::DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) {
    if (dynamic_cast<GlRenderDevice*>(&device))
        renderer_.Draw(world, drawableSize);
}

} // namespace engine
