/*
 * Applies the skin's gradient for the stored tag to the trail, once target and tag both pass.
 */
#include "src/skins/SkinSetterModuleTrailRenderer.h"

namespace volley {

void SkinSetterModuleTrailRenderer::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(gradientType))
        target->ColorGradient = skin.GetGradient(gradientType);
}

} // namespace volley
