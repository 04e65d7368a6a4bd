/*
 * Applies the sprite and colour tags separately, so either may stay NotSet and keep the scene's
 * value.
 */
#include "src/skins/SkinSetterModuleSpriteRenderer.h"

namespace arcade {

void SkinSetterModuleSpriteRenderer::SetSkinInternal(const Skin& skin) {
    if (!target)
        return;
    if (ValidateSet(spriteType))
        target->SpriteAsset = skin.GetSprite(spriteType);
    if (ValidateSet(colorType))
        target->SpriteColor = skin.GetColor(colorType);
}

} // namespace arcade
