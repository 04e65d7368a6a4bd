#pragma once

#include "engine/core/Asset.h"
#include "src/skins/SkinColor.h"
#include "src/skins/SkinGradient.h"
#include "src/skins/SkinSprite.h"

#include <memory>
#include <vector>

namespace arcade {

class SkinsTagManager;

// A colour theme: one value per registered tag. Entry i of each list holds the tag at position i + 1 of
// the registry's matching container, which is what lets Lerp pair two skins by position.
class Skin : public Asset {
public:
    std::vector<SkinColor> Colors;
    std::vector<SkinGradient> Gradients;
    std::vector<SkinSprite> Sprites;

    // Transparent black when no entry has the tag.
    Color GetColor(const SkinTag& skinTag) const;
    // Replaces the first matching entry, tag included; a tag the skin lacks is ignored.
    void SetColor(const SkinTag& skinTag, const Color& color);
    // The shared default gradient when no entry has the tag.
    const Gradient& GetGradient(const SkinTag& skinTag) const;
    void SetGradient(const SkinTag& skinTag, const Gradient& gradient);
    std::vector<Gradient> GetGradients(const SkinTag& skinTag) const;
    std::shared_ptr<Sprite> GetSprite(const SkinTag& skinTag) const;
    void SetSprite(const SkinTag& skinTag, std::shared_ptr<Sprite> sprite);
    std::vector<std::shared_ptr<Sprite>> GetSprites(const SkinTag& skinTag) const;

    // A new skin between the two, t clamped to [0, 1]; colours and gradients are paired by position,
    // sprites are not blended. Needs a current World and the skins manager's registry.
    static std::shared_ptr<Skin> Lerp(const Skin& left, const Skin& right, float t);

    // Rebuilds the lists from the registry with white colours, default gradients and no sprites.
    void Initialize(const SkinsTagManager& skinsTagManager);
    // Re-orders the lists after the registry, keeping the values of tags it still holds.
    void UpdateSkin(const SkinsTagManager& skinsTagManager);

    // A skin without colours (a new one) takes the skins manager's registry.
    void OnCreate() override;
    void Reflect(Fields& f) override;

    static const Gradient& DefaultGradient() { return s_defaultGradient; }

private:
    static const Gradient s_defaultGradient;
};

} // namespace arcade
