#include "src/skins/SkinSetterModuleMaterial.h"

namespace arcade {

void SkinSetterModuleMaterial::SetSkinInternal(const Skin& skin) {
    if (!target)
        return;
    // Both colours, set or not: a shared material has no renderer of its own to keep a colour for.
    target->SetColor(Material::PropertyToId(baseColorReferenceTag), skin.GetColor(baseColorType));
    target->SetColor(Material::PropertyToId(emissionColorReferenceTag), skin.GetColor(emissionColorType));
}

} // namespace arcade
