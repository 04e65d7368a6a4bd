/*
 * Gives the trail its gradient, unless the tag is NotSet or no trail was found.
 */
#include "src/skins/SkinSetterModuleTrailRenderer.h"

namespace arcade {

void SkinSetterModuleTrailRenderer::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(gradientType))
        target->ColorGradient = skin.GetGradient(gradientType);
}

} // namespace arcade
