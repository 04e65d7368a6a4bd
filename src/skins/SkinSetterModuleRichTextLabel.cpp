/*
 * Paints only the outline, so it can work beside the graphic module on one label.
 */
#include "src/skins/SkinSetterModuleRichTextLabel.h"

namespace volley {

void SkinSetterModuleRichTextLabel::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(outlineColorType))
        target->SetOutlineColor(skin.GetColor(outlineColorType));
}

} // namespace volley
