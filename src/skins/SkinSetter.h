/*
 * Holds one module of each kind by value and a list of pointers to those in use. UseField and
 * AddModule are the two ways into the list, and both refuse a second module of the same kind.
 * FieldOf turns a module type into its field at compile time, while GetModule searches the list at
 * run time, so a module can exist as a field and still not be found.
 */
#pragma once

#include "engine/core/Component.h"
#include "src/skins/SkinSetterModuleCamera.h"
#include "src/skins/SkinSetterModuleGraphic.h"
#include "src/skins/SkinSetterModuleLight.h"
#include "src/skins/SkinSetterModuleMaterial.h"
#include "src/skins/SkinSetterModuleParticleSystem.h"
#include "src/skins/SkinSetterModuleRenderer.h"
#include "src/skins/SkinSetterModuleRichTextLabel.h"
#include "src/skins/SkinSetterModuleSpriteGradient.h"
#include "src/skins/SkinSetterModuleSpriteRenderer.h"
#include "src/skins/SkinSetterModuleTrailRenderer.h"

#include <memory>
#include <type_traits>
#include <vector>

namespace arcade {

// Brings the skin onto the components of its object: when created it makes one module per kind of
// component it finds there (or the material module when there is none); each module then follows
// the skins manager's active or blended skin.
class SkinSetter : public Component {
public:
    // The gradient shader's name in this engine.
    static constexpr const char* GRADIENT_SHADER_NAME = Material::kGradient;

    // Does nothing while the setter is inactive.
    void SetSkin(const std::shared_ptr<Skin>& skin);

    // Returns the first listed module that casts to M, or null. The pointer leads into this
    // component and must not outlive it.
    template <class M> M* GetModule() const {
        for (SkinSetterModuleBase* module : skinSetterModules)
            if (auto* typed = dynamic_cast<M*>(module))
                return typed;
        return nullptr;
    }
    // On failure the argument is overwritten with null, so an earlier value in it is lost.
    template <class M> bool GetModule(M*& module) const {
        module = GetModule<M>();
        return module != nullptr;
    }
    // The existing module of that kind, or its field reset to defaults, initialised and listed.
    template <class M> M& AddModule() {
        if (M* existing = GetModule<M>())
            return *existing;
        M& field = FieldOf<M>();
        // Clears settings left from earlier use or loaded through Reflect; UseField, by contrast,
        // keeps them. The reset must come before Initialize, or it would wipe what that sets up.
        field = M();
        field.Initialize(*this);
        skinSetterModules.push_back(&field);
        return field;
    }
    template <class M> M& GetModuleSafe() { return AddModule<M>(); }
    // Returns false when no such module is listed. The field keeps its values, but AddModule would
    // reset them.
    template <class M> bool RemoveModule() {
        if (M* existing = GetModule<M>())
            return RemoveModule(*existing);
        return false;
    }
    bool RemoveModule(const SkinSetterModuleBase& module);
    // Lists the material module without looking for a matching component.
    void AddSkinSetterMaterial();
    void Initialize();
    // Refers to the live list: adding or removing modules while looping over it can invalidate the
    // iteration, so loop over a copy in that case.
    const std::vector<SkinSetterModuleBase*>& Modules() const { return skinSetterModules; }

    bool IsActive() const { return isActive; }
    // Within this class the flag only gates SetSkin; starting and disposing of modules ignore it.
    void SetIsActive(bool value) { isActive = value; }

    // These accessors return the field whether or not it is listed; use GetModule to learn if a
    // module is in use.
    SkinSetterModuleCamera& GetSkinSetterModuleCamera() { return skinSetterModuleCamera; }
    SkinSetterModuleGraphic& GetSkinSetterModuleGraphic() { return skinSetterModuleGraphic; }
    SkinSetterModuleLight& GetSkinSetterModuleLight() { return skinSetterModuleLight; }
    SkinSetterModuleMaterial& GetSkinSetterModuleMaterial() { return skinSetterModuleMaterial; }
    SkinSetterModuleParticleSystem& GetSkinSetterModuleParticleSystem() { return skinSetterModuleParticleSystem; }
    SkinSetterModuleRenderer& GetSkinSetterModuleRenderer() { return skinSetterModuleRenderer; }
    SkinSetterModuleSpriteGradient& GetSkinSetterModuleSpriteGradient() { return skinSetterModuleSpriteGradient; }
    SkinSetterModuleSpriteRenderer& GetSkinSetterModuleSpriteRenderer() { return skinSetterModuleSpriteRenderer; }
    SkinSetterModuleRichTextLabel& GetSkinSetterModuleRichTextLabel() { return skinSetterModuleRichTextLabel; }
    SkinSetterModuleTrailRenderer& GetSkinSetterModuleTrailRenderer() { return skinSetterModuleTrailRenderer; }

    void OnCreate() override;
    void OnFirstFrame() override;
    void OnDestroy() override;
    void Reflect(Fields& f) override;

private:
    template <class M> M& FieldOf();
    // Lists the module held in its field, unless one of its kind is listed already.
    template <class M> void UseField() {
        if (GetModule<M>())
            return;
        // Initialises the field as it stands, so values that Reflect put there are kept.
        M& field = FieldOf<M>();
        field.Initialize(*this);
        skinSetterModules.push_back(&field);
    }

    // The list below points at these fields, so copying or moving the component would leave the
    // new object's list pointing into the old one.
    SkinSetterModuleCamera skinSetterModuleCamera;
    SkinSetterModuleGraphic skinSetterModuleGraphic;
    SkinSetterModuleLight skinSetterModuleLight;
    SkinSetterModuleMaterial skinSetterModuleMaterial;
    SkinSetterModuleParticleSystem skinSetterModuleParticleSystem;
    SkinSetterModuleRenderer skinSetterModuleRenderer;
    SkinSetterModuleSpriteGradient skinSetterModuleSpriteGradient;
    SkinSetterModuleSpriteRenderer skinSetterModuleSpriteRenderer;
    SkinSetterModuleRichTextLabel skinSetterModuleRichTextLabel;
    SkinSetterModuleTrailRenderer skinSetterModuleTrailRenderer;
    // Non-owning pointers to the fields above, in the order in which SetSkin, OnFirstFrame and
    // OnDestroy visit them.
    std::vector<SkinSetterModuleBase*> skinSetterModules;
    bool isActive = true;
};

// The branches return different types, so the choice has to be made with if constexpr, which
// discards the ones that do not apply. The last branch has no test of its own: a type outside the
// ten kinds ends there and fails to compile, because the trail module does not bind to M&. A new
// kind of module needs its own branch here, a field and a line in Reflect.
template <class M> M& SkinSetter::FieldOf() {
    if constexpr (std::is_same_v<M, SkinSetterModuleCamera>)
        return skinSetterModuleCamera;
    else if constexpr (std::is_same_v<M, SkinSetterModuleGraphic>)
        return skinSetterModuleGraphic;
    else if constexpr (std::is_same_v<M, SkinSetterModuleLight>)
        return skinSetterModuleLight;
    else if constexpr (std::is_same_v<M, SkinSetterModuleMaterial>)
        return skinSetterModuleMaterial;
    else if constexpr (std::is_same_v<M, SkinSetterModuleParticleSystem>)
        return skinSetterModuleParticleSystem;
    else if constexpr (std::is_same_v<M, SkinSetterModuleRenderer>)
        return skinSetterModuleRenderer;
    else if constexpr (std::is_same_v<M, SkinSetterModuleSpriteGradient>)
        return skinSetterModuleSpriteGradient;
    else if constexpr (std::is_same_v<M, SkinSetterModuleSpriteRenderer>)
        return skinSetterModuleSpriteRenderer;
    else if constexpr (std::is_same_v<M, SkinSetterModuleRichTextLabel>)
        return skinSetterModuleRichTextLabel;
    else
        return skinSetterModuleTrailRenderer;
}

} // namespace arcade
