/*
 * Decides which skin modules an object needs and drives them through its life. Initialize looks at
 * the object's components and lists the matching modules, OnFirstFrame starts the listed ones and
 * OnDestroy disposes of them. SetSkin passes a skin to the same list.
 */
#include "src/skins/SkinSetter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(SkinSetter);

void SkinSetter::SetSkin(const std::shared_ptr<Skin>& skin) {
    if (!isActive)
        return;
    for (SkinSetterModuleBase* module : skinSetterModules)
        module->SetSkin(skin);
}

// Matches by address, so a different module of the same kind is not removed. Only the list entry
// goes; the module object stays in its field.
bool SkinSetter::RemoveModule(const SkinSetterModuleBase& module) {
    const auto found = std::find(skinSetterModules.begin(), skinSetterModules.end(), &module);
    if (found == skinSetterModules.end())
        return false;
    skinSetterModules.erase(found);
    return true;
}

void SkinSetter::AddSkinSetterMaterial() {
    UseField<SkinSetterModuleMaterial>();
}

void SkinSetter::Initialize() {
    // Empties the list but not the module fields, so their settings survive and UseField can list
    // them again.
    skinSetterModules.clear();
    const SceneObject& object = Owner();
    const auto* spriteRenderer = object.GetComponent<SpriteRenderer>();
    if (object.GetComponent<Camera>())
        UseField<SkinSetterModuleCamera>();
    if (object.GetComponent<Graphic>())
        UseField<SkinSetterModuleGraphic>();
    if (object.GetComponent<Light>())
        UseField<SkinSetterModuleLight>();
    if (object.GetComponent<ParticleSystem>())
        UseField<SkinSetterModuleParticleSystem>();
    // An object with a sprite renderer is left to the sprite modules below and gets no general
    // renderer module.
    if (!spriteRenderer && object.GetComponent<Renderer>())
        UseField<SkinSetterModuleRenderer>();
    if (spriteRenderer) {
        const std::shared_ptr<Material> material = spriteRenderer->sharedMaterial();
        // A sprite with the gradient shader gets two modules, the gradient one listed first and so
        // called first.
        if (material && material->shaderName() == GRADIENT_SHADER_NAME)
            UseField<SkinSetterModuleSpriteGradient>();
        UseField<SkinSetterModuleSpriteRenderer>();
    }
    if (object.GetComponent<RichTextLabel>())
        UseField<SkinSetterModuleRichTextLabel>();
    if (object.GetComponent<TrailRenderer>())
        UseField<SkinSetterModuleTrailRenderer>();
    // Runs last because it depends on no other module having been listed.
    if (skinSetterModules.empty())
        AddSkinSetterMaterial();
}

void SkinSetter::OnCreate() {
    Initialize();
}

void SkinSetter::OnFirstFrame() {
    // A copy: a module may not change the list, but a tag write on start may reach code that does.
    const std::vector<SkinSetterModuleBase*> modules = skinSetterModules;
    // The copied pointers lead to member fields, so they stay valid even if the list changes
    // during the loop.
    for (SkinSetterModuleBase* module : modules)
        module->StartModule();
}

void SkinSetter::OnDestroy() {
    for (SkinSetterModuleBase* module : skinSetterModules)
        module->Dispose();
}

void SkinSetter::Reflect(Fields& f) {
    // All ten modules are reflected, listed or not. The list itself is not, since Initialize
    // rebuilds it from the components.
    f("SkinSetterModuleCamera", skinSetterModuleCamera).Alias("skinSetterModuleCamera");
    f("SkinSetterModuleGraphic", skinSetterModuleGraphic).Alias("skinSetterModuleGraphic");
    f("SkinSetterModuleLight", skinSetterModuleLight).Alias("skinSetterModuleLight");
    f("SkinSetterModuleMaterial", skinSetterModuleMaterial).Alias("skinSetterModuleMaterial");
    f("SkinSetterModuleParticleSystem", skinSetterModuleParticleSystem)
        .Alias("skinSetterModuleParticleSystem");
    f("SkinSetterModuleRenderer", skinSetterModuleRenderer).Alias("skinSetterModuleRenderer");
    f("SkinSetterModuleSpriteGradient", skinSetterModuleSpriteGradient)
        .Alias("skinSetterModuleSpriteGradient");
    f("SkinSetterModuleSpriteRenderer", skinSetterModuleSpriteRenderer)
        .Alias("skinSetterModuleSpriteRenderer");
    f("SkinSetterModuleRichTextLabel", skinSetterModuleRichTextLabel).Alias("skinSetterModuleRichTextLabel");
    f("SkinSetterModuleTrailRenderer", skinSetterModuleTrailRenderer).Alias("skinSetterModuleTrailRenderer");
}

} // namespace arcade
