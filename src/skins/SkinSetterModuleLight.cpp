/*
 * Colours the light from its tag, or leaves it untouched without one.
 */
#include "src/skins/SkinSetterModuleLight.h"

namespace arcade {

void SkinSetterModuleLight::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(colorType))
        target->LightColor = skin.GetColor(colorType);
}

} // namespace arcade
