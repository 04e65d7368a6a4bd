/*
 * Holds two colour tags and the shader property names they are written to. Either setter reapplies
 * both colours, skipping a tag that is NotSet.
 */
#pragma once

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "src/skins/SkinSetterModule.h"

#include <string>

namespace arcade {

// A renderer's base and emission colours, on its own material instance.
class SkinSetterModuleRenderer : public SkinSetterModule<Renderer> {
public:
    const SkinTag& BaseColorType() const { return baseColorType; }
    void SetBaseColorType(const SkinTag& value) { StoreTag(baseColorType, value); }
    const SkinTag& EmissionColorType() const { return emissionColorType; }
    void SetEmissionColorType(const SkinTag& value) { StoreTag(emissionColorType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    // The two property names below are not listed, so they are not loaded or saved with the tags.
    void ReflectTags(Fields& f) override {
        f("BaseColorType", baseColorType).Alias("baseColorType");
        f("EmissionColorType", emissionColorType).Alias("emissionColorType");
    }

private:
    SkinTag baseColorType = SkinTag::NotSetColor;
    SkinTag emissionColorType = SkinTag::NotSetColor;
    // A shader property name, not a skin tag; it is turned into an id on each repaint.
    std::string baseColorReferenceTag = "_BaseColor";
    std::string emissionColorReferenceTag = "_EmissionColor";
};

} // namespace arcade
