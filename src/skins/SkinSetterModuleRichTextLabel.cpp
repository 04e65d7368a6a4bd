/*
 * Paints the label's outline only, and only when its tag is set.
 */
#include "src/skins/SkinSetterModuleRichTextLabel.h"

namespace arcade {

void SkinSetterModuleRichTextLabel::SetSkinInternal(const Skin& skin) {
    if (target && ValidateSet(outlineColorType))
        target->SetOutlineColor(skin.GetColor(outlineColorType));
}

} // namespace arcade
