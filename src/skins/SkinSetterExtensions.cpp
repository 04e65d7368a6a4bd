/*
 * Tags a component from code by routing the call to a module of the SkinSetter on its object. Each
 * function names a module type and one tag to write, while ModuleOf does the shared lookup. The
 * write stores the tag, then repaints the module's target if there is a skin to show and the
 * setter is active; otherwise the tag is only stored.
 */
#include "src/skins/SkinSetterExtensions.h"

#include "engine/core/SceneObject.h"

namespace arcade {

namespace {

// The component serves only to reach its object. It is not handed to the module, which paints its
// own target. M appears in no parameter, so callers must name it.
template <class M> M& ModuleOf(Component& component) {
    SceneObject& object = component.Owner();
    SkinSetter* setter = object.GetComponent<SkinSetter>();
    // An object without a setter gains one here, so a call can change the object's list of
    // components.
    if (!setter)
        setter = &object.AddComponent<SkinSetter>();
    return setter->GetModuleSafe<M>();
}

} // namespace

void CameraExtensions::SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleCamera>(camera).SetBackgroundColorType(skinTag);
}

void GraphicExtensions::SkinSetColorType(Graphic& graphic, const SkinTag& skinTag) {
    // SkinSetterGroupGraphic uses this same module type, so a tag written here is what its Toggle
    // compares next.
    ModuleOf<SkinSetterModuleGraphic>(graphic).SetColorType(skinTag);
}

void ParticleSystemExtensions::SkinSetStartColorType(ParticleSystem& particleSystem, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleParticleSystem>(particleSystem).SetStartColorType(skinTag);
}

void ParticleSystemExtensions::SkinSetGradientColorOverLifetimeType(ParticleSystem& particleSystem,
                                                                    const SkinTag& skinTag) {
    // The module resolves this tag with GetGradient, not GetColor.
    ModuleOf<SkinSetterModuleParticleSystem>(particleSystem).SetGradientColorOverLifetimeType(skinTag);
}

void ParticleSystemExtensions::SkinSetGradientColorBySpeedType(ParticleSystem& particleSystem,
                                                               const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleParticleSystem>(particleSystem).SetGradientColorBySpeedType(skinTag);
}

void RendererExtensions::SkinSetBaseColorType(Renderer& renderer, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleRenderer>(renderer).SetBaseColorType(skinTag);
}

void RendererExtensions::SkinSetEmissionColorType(Renderer& renderer, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleRenderer>(renderer).SetEmissionColorType(skinTag);
}

void SpriteRendererExtensions::SkinSetColorType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleSpriteRenderer>(spriteRenderer).SetColorType(skinTag);
}

void SpriteRendererExtensions::SkinSetSpriteType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleSpriteRenderer>(spriteRenderer).SetSpriteType(skinTag);
}

void RichTextLabelExtensions::SkinSetOutlineColorType(RichTextLabel& label, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleRichTextLabel>(label).SetOutlineColorType(skinTag);
}

void TrailRendererExtensions::SkinSetGradientType(TrailRenderer& trailRenderer, const SkinTag& skinTag) {
    ModuleOf<SkinSetterModuleTrailRenderer>(trailRenderer).SetGradientType(skinTag);
}

} // namespace arcade
