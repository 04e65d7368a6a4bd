/*
 * Keeps three independent tags for one particle system. Each setter goes through StoreTag, which
 * runs SetSkinInternal, so writing one tag reapplies the other set ones as well.
 */
#pragma once

#include "engine/render/ParticleSystem.h"
#include "src/skins/SkinSetterModule.h"

namespace arcade {

// A particle system's start colour and its colour gradients over lifetime and by speed.
class SkinSetterModuleParticleSystem : public SkinSetterModule<ParticleSystem> {
public:
    const SkinTag& StartColorType() const { return startColorType; }
    void SetStartColorType(const SkinTag& value) { StoreTag(startColorType, value); }
    const SkinTag& GradientColorOverLifetimeType() const { return gradientColorOverLifetimeType; }
    // On an inactive setter the tag is stored but nothing is painted by this call.
    void SetGradientColorOverLifetimeType(const SkinTag& value) {
        StoreTag(gradientColorOverLifetimeType, value);
    }
    const SkinTag& GradientColorBySpeedType() const { return gradientColorBySpeedType; }
    void SetGradientColorBySpeedType(const SkinTag& value) { StoreTag(gradientColorBySpeedType, value); }

    void SetSkinInternal(const Skin& skin) override;

protected:
    // Only the tags are listed here; the base Reflect has already handled the target and the event
    // choice.
    void ReflectTags(Fields& f) override {
        f("StartColorType", startColorType).Alias("startColorType");
        f("GradientColorOverLifetimeType", gradientColorOverLifetimeType)
            .Alias("gradientColorOverLifetimeType");
        f("GradientColorBySpeedType", gradientColorBySpeedType).Alias("gradientColorBySpeedType");
    }

private:
    SkinTag startColorType = SkinTag::NotSetColor;
    // Typed as a gradient, yet equal to the other NotSet tags, because equality looks at the id
    // alone.
    SkinTag gradientColorOverLifetimeType = SkinTag::NotSetGradient;
    SkinTag gradientColorBySpeedType = SkinTag::NotSetGradient;
};

} // namespace arcade
