#pragma once

#include "engine/core/Asset.h"
#include "src/skins/SkinsTagsContainer.h"

namespace arcade {

// The tag registry: every skin holds one entry per tag of the three typed containers, in their order,
// from position 1 on. The all-tags container is for authoring only.
class SkinsTagManager : public Asset {
public:
    const SkinsTagsContainer& AllSkinTagsContainer() const { return allSkinTagsContainer; }
    const SkinsTagsContainer& ColorSkinTagsContainer() const { return colorSkinTagsContainer; }
    const SkinsTagsContainer& GradientSkinTagsContainer() const { return gradientSkinTagsContainer; }
    const SkinsTagsContainer& SpriteSkinTagsContainer() const { return spriteSkinTagsContainer; }

    // For tools and tests that build a registry in code.
    SkinsTagsContainer& EditAllSkinTagsContainer() { return allSkinTagsContainer; }
    SkinsTagsContainer& EditColorSkinTagsContainer() { return colorSkinTagsContainer; }
    SkinsTagsContainer& EditGradientSkinTagsContainer() { return gradientSkinTagsContainer; }
    SkinsTagsContainer& EditSpriteSkinTagsContainer() { return spriteSkinTagsContainer; }

    void Reflect(Fields& f) override;
    // A stored id that is not the hash of its name would never match the code's tags.
    void Validate(ContentReader& reader) override;

private:
    SkinsTagsContainer allSkinTagsContainer;
    SkinsTagsContainer colorSkinTagsContainer;
    SkinsTagsContainer gradientSkinTagsContainer;
    SkinsTagsContainer spriteSkinTagsContainer;
};

} // namespace arcade
