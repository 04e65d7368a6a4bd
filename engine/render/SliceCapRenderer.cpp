/*
 * Registers SliceCapRenderer as a component; its drawing comes from MeshRenderer.
 */
#include "engine/render/SliceCapRenderer.h"

namespace engine {

VOLLEY_COMPONENT(SliceCapRenderer);

} // namespace engine
