/*
 * Colours the fog of its own object from the skin. OnCreate subscribes to one of the manager's two
 * skin events and makes sure a Fog exists, OnFirstFrame applies the skin active by then, and later
 * events go through the same ChangeSkin.
 */
#include "src/skins/SkinColorSetterFogBehaviour.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Fog.h"
#include "src/skins/SkinsManager.h"

namespace arcade {

ENGINE_COMPONENT(SkinColorSetterFogBehaviour);

void SkinColorSetterFogBehaviour::OnCreate() {
    const Ref<SkinsManager> manager = SkinsManager::Instance();
    if (manager) {
        SkinsManager::SkinEvent& event = skinChangeType == SkinSetterModuleBase::SkinChangeType::Lerp
                                             ? manager->OnLerpingSkinChange()
                                             : manager->OnActiveSkinChange();
        // The callback captures this, so the subscription is held in a member of the component.
        skinChange = event.Subscribe([this](const std::shared_ptr<Skin>& skin) { ChangeSkin(skin); });
    }
    Fog* fog = Owner().GetComponent<Fog>();
    if (!fog)
        fog = &Owner().AddComponent<Fog>();
    fog->SetEnabled(true);
}

void SkinColorSetterFogBehaviour::OnFirstFrame() {
    const Ref<SkinsManager> manager = SkinsManager::Instance();
    if (manager)
        ChangeSkin(manager->ActiveSkin());
}

// A null skin leaves the colour alone, so OnFirstFrame can pass on an active skin that is not set.
void SkinColorSetterFogBehaviour::ChangeSkin(const std::shared_ptr<Skin>& skin) {
    if (!skin)
        return;
    // The Fog is looked up on each change, not cached, so its removal only skips the update.
    if (Fog* fog = Owner().GetComponent<Fog>())
        fog->FogColor = skin->GetColor(FogCT);
}

void SkinColorSetterFogBehaviour::Reflect(Fields& f) {
    f("FogCT", FogCT);
    f("SkinChangeType", skinChangeType).Alias("skinChangeType");
}

} // namespace arcade
