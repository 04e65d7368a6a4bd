/*
 * Holds the one gradient tag of a trail; the base template finds the trail and repaints it on skin
 * events.
 */
#pragma once

#include "engine/render/TrailRenderer.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A trail's colour gradient.
class SkinSetterModuleTrailRenderer : public SkinSetterModule<TrailRenderer> {
public:
    const SkinTag& GradientType() const { return gradientType; }
    // A NotSet tag leaves the trail with the gradient it last had.
    void SetGradientType(const SkinTag& value) { StoreTag(gradientType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    void ReflectTags(Fields& f) override { f("GradientType", gradientType).Alias("gradientType"); }

private:
    SkinTag gradientType = SkinTag::NotSetGradient;
};

} // namespace arcade
