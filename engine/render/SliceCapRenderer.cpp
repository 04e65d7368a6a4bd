/*
 * Registers the component type; its drawing is inherited unchanged from MeshRenderer.
 */
#include "engine/render/SliceCapRenderer.h"

namespace engine {

ENGINE_COMPONENT(SliceCapRenderer);

} // namespace engine
