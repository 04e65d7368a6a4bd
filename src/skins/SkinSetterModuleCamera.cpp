/*
 * Paints the camera's clear colour, leaving it alone while the tag is NotSet.
 */
#include "src/skins/SkinSetterModuleCamera.h"

namespace arcade {

void SkinSetterModuleCamera::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(backgroundColorType))
        target->ClearColor = skin.GetColor(backgroundColorType);
}

} // namespace arcade
