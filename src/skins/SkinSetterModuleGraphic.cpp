/*
 * Colours the graphic from its tag, or leaves it untouched without one.
 */
#include "src/skins/SkinSetterModuleGraphic.h"

namespace arcade {

void SkinSetterModuleGraphic::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(colorType))
        target->SetColor(skin.GetColor(colorType));
}

} // namespace arcade
