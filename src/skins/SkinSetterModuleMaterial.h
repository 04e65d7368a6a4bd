#pragma once

#include "engine/render/Material.h"
#include "src/skins/SkinSetterModule.h"

#include <string>

namespace arcade {

// A material asset shared by every renderer that uses it; the scene presets it.
class SkinSetterModuleMaterial : public SkinSetterModule<Material, std::shared_ptr<Material>> {
public:
    const SkinTag& BaseColorType() const { return baseColorType; }
    void SetBaseColorType(const SkinTag& value) { StoreTag(baseColorType, value); }
    const SkinTag& EmissionColorType() const { return emissionColorType; }
    void SetEmissionColorType(const SkinTag& value) { StoreTag(emissionColorType, value); }
    // A material is no component: only the scene (or code) can give the module one.
    void RetrieveTarget() override {}
    void SetTarget(std::shared_ptr<Material> material) { target = std::move(material); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override {
        f("BaseColorType", baseColorType).Alias("baseColorType");
        f("EmissionColorType", emissionColorType).Alias("emissionColorType");
    }

private:
    SkinTag baseColorType = SkinTag::NotSetColor;
    SkinTag emissionColorType = SkinTag::NotSetColor;
    std::string baseColorReferenceTag = "_BaseColor";
    std::string emissionColorReferenceTag = "_EmissionColor";
};

} // namespace arcade
