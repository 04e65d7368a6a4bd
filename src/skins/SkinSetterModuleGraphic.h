#pragma once

#include "engine/ui/Graphic.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A user-interface graphic's colour: an image's, or a label's face.
class SkinSetterModuleGraphic : public SkinSetterModule<Graphic> {
public:
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& value) { StoreTag(colorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override { f("ColorType", colorType).Alias("colorType"); }

private:
    SkinTag colorType = SkinTag::NotSetColor;
};

} // namespace arcade
