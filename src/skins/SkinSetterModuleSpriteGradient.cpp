/*
 * Feeds a gradient's two end colours to the sprite's material.
 */
#include "src/skins/SkinSetterModuleSpriteGradient.h"

namespace arcade {

void SkinSetterModuleSpriteGradient::SetSkinInternal(const Skin& skin) {
    if (!target || !ValidateSet(gradientType))
        return;
    const Gradient& gradient = skin.GetGradient(gradientType);
    const std::shared_ptr<Material>& material = target->material();
    // Needs at least one colour key; with a single key both ends get the same colour.
    material->SetColor(topColorId, gradient.colorKeys().front().color);
    material->SetColor(bottomColorId, gradient.colorKeys().back().color);
}

} // namespace arcade
