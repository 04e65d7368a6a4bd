/*
 * Paints the camera's clear colour, leaving it alone without a target or an accepted tag.
 */
#include "src/skins/SkinSetterModuleCamera.h"

namespace volley {

void SkinSetterModuleCamera::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(backgroundColorType))
        target->ClearColor = skin.GetColor(backgroundColorType);
}

} // namespace volley
