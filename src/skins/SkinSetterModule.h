#pragma once

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Subscription.h"
#include "src/generation/LevelInfo.h"
#include "src/skins/Skin.h"
#include "src/skins/SkinSetterModuleBase.h"
#include "src/skins/SkinsManager.h"

#include <memory>

namespace arcade {

// The common part of every module: the target it colours (found on the setter's object unless the
// scene presets it), which skin event it follows, and the level it belongs to. Inside a level object a
// module shows its own level's skin, whatever the event carries, so a level built ahead wears its skin.
template <class T, class Target = Ref<T>> class SkinSetterModule : public SkinSetterModuleBase {
public:
    const Target& GetTarget() const { return target; }
    SkinChangeType GetSkinChangeType() const { return skinChangeType; }
    void SetSkinChangeType(SkinChangeType value) { skinChangeType = value; }

    void Initialize(arcade::SkinSetter& owner) override {
        SkinSetterModuleBase::Initialize(owner);
        RetrieveTarget();
    }

    virtual void RetrieveTarget() {
        if constexpr (std::is_same_v<Target, Ref<T>>)
            if (!target)
                target = Ref<T>(OwnerObject().template GetComponent<T>());
    }

    void StartModule() override {
        levelInfo = Ref<LevelInfo>(OwnerObject().template GetComponentInParent<LevelInfo>(true));
        const Ref<SkinsManager> manager = SkinsManager::Instance();
        if (manager) {
            SkinsManager::SkinEvent* event = EventFor(*manager);
            if (event) {
                const Ref<Component> owner = OwnerRef();
                subscription = event->Subscribe([this, owner](const std::shared_ptr<Skin>& skin) {
                    if (owner)
                        SetSkin(skin);
                });
            }
        }
        SetSkin();
    }

    void SetSkin() {
        const Ref<SkinsManager> manager = SkinsManager::Instance();
        if (manager && manager->ActiveSkin())
            SetSkin(manager->ActiveSkin());
    }

    void SetSkin(const std::shared_ptr<Skin>& skin) override {
        const Skin* shown = skin.get();
        if (levelInfo) {
            const Ref<SkinsManager> manager = SkinsManager::Instance();
            if (manager && !manager->Skins().empty())
                shown = manager->GetSkinForLevel(levelInfo->Level()).get();
        }
        // Without a skin there is nothing to read colours from; the first event brings one.
        if (shown && OwnerIsActive())
            SetSkinInternal(*shown);
    }

    bool ValidateSet(const SkinTag& skinTag) const override { return skinTag != SkinTag::NotSet; }

    void Dispose() override { subscription.Reset(); }

    virtual void SetSkinInternal(const Skin& skin) {}

    void Reflect(Fields& f) {
        f("SkinChangeType", skinChangeType).Alias("skinChangeType");
        f("Target", target).Alias("target");
        ReflectTags(f);
    }

protected:
    virtual void ReflectTags(Fields& f) {}

    // Writing a tag shows it at once.
    void StoreTag(SkinTag& field, const SkinTag& value) {
        field = value;
        const Ref<SkinsManager> manager = SkinsManager::Instance();
        if (manager)
            SetSkin(manager->ActiveSkin());
    }

    SkinChangeType skinChangeType = SkinChangeType::Normal;
    Target target{};
    Ref<LevelInfo> levelInfo;

private:
    SkinsManager::SkinEvent* EventFor(SkinsManager& manager) const {
        switch (skinChangeType) {
        case SkinChangeType::Normal:
            return &manager.OnActiveSkinChange();
        case SkinChangeType::Lerp:
            return &manager.OnLerpingSkinChange();
        }
        return nullptr;
    }

    Subscription subscription;
};

} // namespace arcade
