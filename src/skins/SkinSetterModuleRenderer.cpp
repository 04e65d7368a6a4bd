#include "src/skins/SkinSetterModuleRenderer.h"

namespace arcade {

void SkinSetterModuleRenderer::SetSkinInternal(const Skin& skin) {
    if (!target)
        return;
    const int baseColorId = Material::PropertyToId(baseColorReferenceTag);
    const int emissionColorId = Material::PropertyToId(emissionColorReferenceTag);
    // The renderer's own material instance: other renderers sharing the material keep their colours.
    if (ValidateSet(baseColorType))
        target->material()->SetColor(baseColorId, skin.GetColor(baseColorType));
    if (ValidateSet(emissionColorType))
        target->material()->SetColor(emissionColorId, skin.GetColor(emissionColorType));
}

} // namespace arcade
