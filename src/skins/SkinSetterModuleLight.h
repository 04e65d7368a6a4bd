/*
 * Holds the one tag that picks a light's colour, while the base template handles the target, the
 * events and the saving of common fields.
 */
#pragma once

#include "engine/render/Light.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A light's colour.
class SkinSetterModuleLight : public SkinSetterModule<Light> {
public:
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& value) { StoreTag(colorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    // Called by the base Reflect after its own fields.
    void ReflectTags(Fields& f) override { f("ColorType", colorType).Alias("colorType"); }

private:
    SkinTag colorType = SkinTag::NotSetColor;
};

} // namespace arcade
