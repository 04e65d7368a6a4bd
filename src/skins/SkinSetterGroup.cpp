/*
 * Gathers and saves the list of setters that a derived group's Toggle walks.
 */
#include "src/skins/SkinSetterGroup.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"

namespace arcade {

void SkinSetterGroup::Initialize() {
    // Clearing first means a second call rebuilds the list instead of doubling it.
    targetsSkinSetters.clear();
    for (SkinSetter* setter : Owner().GetComponentsInChildren<SkinSetter>(true))
        targetsSkinSetters.emplace_back(setter);
}

void SkinSetterGroup::Reflect(Fields& f) {
    f("TargetsSkinSetters", targetsSkinSetters).Alias("targetsSkinSetters");
}

} // namespace arcade
