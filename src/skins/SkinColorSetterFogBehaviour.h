#pragma once

#include "engine/core/Component.h"
#include "src/skins/SkinSetterModuleBase.h"
#include "src/skins/SkinTag.h"

#include <memory>

namespace arcade {

class Skin;

// The scene fog's colour from the skin; switches on the Fog of its object (adding one) when created.
// By default it follows the active skin; skinChangeType Lerp makes the fog blend with the rest.
class SkinColorSetterFogBehaviour : public Component {
public:
    SkinTag FogCT = SkinTag::NotSetColor;

    void ChangeSkin(const std::shared_ptr<Skin>& skin);

    void OnCreate() override;
    // The skin chosen by then: a blending fog hears nothing of the first choice, which never blends.
    void OnFirstFrame() override;
    void Reflect(Fields& f) override;

private:
    SkinSetterModuleBase::SkinChangeType skinChangeType = SkinSetterModuleBase::SkinChangeType::Normal;
    Subscription skinChange;
};

} // namespace arcade
