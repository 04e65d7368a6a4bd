#pragma once

#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A gradient-shaded sprite: the first colour key at its top, the last at its bottom.
class SkinSetterModuleSpriteGradient : public SkinSetterModule<SpriteRenderer> {
public:
    const SkinTag& GradientType() const { return gradientType; }
    void SetGradientType(const SkinTag& value) { StoreTag(gradientType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override { f("GradientType", gradientType).Alias("gradientType"); }

private:
    SkinTag gradientType = SkinTag::NotSetGradient;
    int topColorId = Material::PropertyToId("_TopColor");
    int bottomColorId = Material::PropertyToId("_BottomColor");
};

} // namespace arcade
