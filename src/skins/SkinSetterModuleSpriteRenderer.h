/*
 * Pairs a sprite tag with a colour tag for one sprite renderer. Both setters use StoreTag, so
 * changing one reapplies the other if it is set.
 */
#pragma once

#include "engine/render/SpriteRenderer.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A sprite renderer's sprite and colour.
class SkinSetterModuleSpriteRenderer : public SkinSetterModule<SpriteRenderer> {
public:
    const SkinTag& SpriteType() const { return spriteType; }
    void SetSpriteType(const SkinTag& value) { StoreTag(spriteType, value); }
    const SkinTag& ColorType() const { return colorType; }
    void SetColorType(const SkinTag& value) { StoreTag(colorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override {
        f("SpriteType", spriteType).Alias("spriteType");
        f("ColorType", colorType).Alias("colorType");
    }

private:
    // Resolved through GetSprite, unlike the colour tag, so the two are not interchangeable.
    SkinTag spriteType = SkinTag::NotSetSprite;
    SkinTag colorType = SkinTag::NotSetColor;
};

} // namespace arcade
