#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"
#include "src/skins/SkinTag.h"

#include <cstdint>
#include <memory>

namespace engine {
class Component;
class SceneObject;
} // namespace engine

namespace arcade {

class Skin;
class SkinSetter;

// What a skin setter applies to: a camera's background, a graphic's colour and so on. One module per
// kind of component; the setter owns them as fields and keeps the ones in use in a list.
class SkinSetterModuleBase {
public:
    enum class SkinChangeType : int32_t { Normal = 0, Lerp = 1 };

    virtual ~SkinSetterModuleBase() = default;

    arcade::SkinSetter* SkinSetter() const { return skinSetter; }

    virtual void Initialize(arcade::SkinSetter& owner) { skinSetter = &owner; }
    virtual void StartModule();
    virtual void Dispose();
    virtual bool ValidateSet(const SkinTag& skinTag) const;
    virtual void SetSkin(const std::shared_ptr<Skin>& skin) {}

protected:
    // The owner seen through what every module needs of it, so module templates need not see the setter.
    SceneObject& OwnerObject() const;
    bool OwnerIsActive() const;
    Ref<Component> OwnerRef() const;

    arcade::SkinSetter* skinSetter = nullptr;
};
ENGINE_ENUM_NAMES(SkinSetterModuleBase::SkinChangeType, "Normal", "Lerp");

} // namespace arcade
