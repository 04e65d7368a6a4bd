/*
 * Paints a graphic through SetColor when it has both target and tag.
 */
#include "src/skins/SkinSetterModuleGraphic.h"

namespace volley {

void SkinSetterModuleGraphic::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(colorType))
        target->SetColor(skin.GetColor(colorType));
}

} // namespace volley
