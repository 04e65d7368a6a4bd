/*
 * Passes the overlay call on to UiRenderer::Draw and holds no state.
 */
#include "engine/ui/UiOverlay.h"

#include "engine/ui/UiRenderer.h"

namespace engine {

void UiOverlay::DrawOverlay(World& world, RenderDevice& device, glm::ivec2 drawableSize) {
    UiRenderer::Draw(world, device, drawableSize);
}

} // namespace engine
