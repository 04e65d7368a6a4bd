/*
 * Flips each setter's graphic between the group's two tags, judging by the module's current tag,
 * so no separate on/off state is kept.
 */
#include "src/skins/SkinSetterGroupGraphic.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace arcade {

ENGINE_COMPONENT(SkinSetterGroupGraphic);

void SkinSetterGroupGraphic::Toggle() {
    for (const Ref<SkinSetter>& setter : targetsSkinSetters) {
        if (!setter)
            return;
        SkinSetterModuleGraphic& module = setter->GetModuleSafe<SkinSetterModuleGraphic>();
        // Tags compare by id. A graphic on some third tag goes to two first, then to one.
        module.SetColorType(module.ColorType() == skinColorTypeTwo ? skinColorTypeOne : skinColorTypeTwo);
    }
}

void SkinSetterGroupGraphic::Reflect(Fields& f) {
    SkinSetterGroup::Reflect(f);
    f("SkinColorTypeOne", skinColorTypeOne).Alias("skinColorTypeOne");
    f("SkinColorTypeTwo", skinColorTypeTwo).Alias("skinColorTypeTwo");
}

} // namespace arcade
