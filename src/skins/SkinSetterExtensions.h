#pragma once

#include "src/skins/SkinSetter.h"

namespace arcade {

// One call to give a component a skin tag: finds or adds the object's SkinSetter, takes its module for
// that kind of component and writes the tag, which shows the active skin at once.
struct CameraExtensions {
    static void SkinSetBackgroundColorType(Camera& camera, const SkinTag& skinTag);
};
struct GraphicExtensions {
    static void SkinSetColorType(Graphic& graphic, const SkinTag& skinTag);
};
struct ParticleSystemExtensions {
    static void SkinSetStartColorType(ParticleSystem& particleSystem, const SkinTag& skinTag);
    static void SkinSetGradientColorOverLifetimeType(ParticleSystem& particleSystem, const SkinTag& skinTag);
    static void SkinSetGradientColorBySpeedType(ParticleSystem& particleSystem, const SkinTag& skinTag);
};
struct RendererExtensions {
    static void SkinSetBaseColorType(Renderer& renderer, const SkinTag& skinTag);
    static void SkinSetEmissionColorType(Renderer& renderer, const SkinTag& skinTag);
};
struct SpriteRendererExtensions {
    static void SkinSetColorType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag);
    static void SkinSetSpriteType(SpriteRenderer& spriteRenderer, const SkinTag& skinTag);
};
struct RichTextLabelExtensions {
    static void SkinSetOutlineColorType(RichTextLabel& label, const SkinTag& skinTag);
};
struct TrailRendererExtensions {
    static void SkinSetGradientType(TrailRenderer& trailRenderer, const SkinTag& skinTag);
};

} // namespace arcade
