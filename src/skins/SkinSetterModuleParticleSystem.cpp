/*
 * Applies up to three tags to a particle system, each judged alone.
 */
#include "src/skins/SkinSetterModuleParticleSystem.h"

namespace arcade {

void SkinSetterModuleParticleSystem::SetSkinInternal(const Skin& skin) {
    if (!target)
        return;
    // A tag left at NotSet keeps the value the scene gave that property.
    if (ValidateSet(startColorType))
        target->StartColor = skin.GetColor(startColorType);
    if (ValidateSet(gradientColorOverLifetimeType))
        target->ColorOverLifetime = skin.GetGradient(gradientColorOverLifetimeType);
    if (ValidateSet(gradientColorBySpeedType))
        target->ColorBySpeed = skin.GetGradient(gradientColorBySpeedType);
}

} // namespace arcade
