#pragma once

#include "engine/ui/RichTextLabel.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A rich-text label's outline colour (its face colour is the graphic module's).
class SkinSetterModuleRichTextLabel : public SkinSetterModule<RichTextLabel> {
public:
    const SkinTag& OutlineColorType() const { return outlineColorType; }
    void SetOutlineColorType(const SkinTag& value) { StoreTag(outlineColorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override {
        f("OutlineColorType", outlineColorType).Alias("outlineColorType");
    }

private:
    SkinTag outlineColorType = SkinTag::NotSetColor;
};

} // namespace arcade
