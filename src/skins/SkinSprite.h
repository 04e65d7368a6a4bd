#pragma once

#include "engine/render/Sprite.h"
#include "src/skins/SkinTag.h"

#include <memory>

namespace arcade {

// Sprites are content assets, saved by their content path so a saved skin still finds them next run.
struct SkinSprite {
    SkinTag Tag;
    std::shared_ptr<Sprite> Value;

    SkinSprite() = default;
    SkinSprite(SkinTag tag, std::shared_ptr<Sprite> sprite) : Tag(std::move(tag)), Value(std::move(sprite)) {}

    void Reflect(Fields& f);
};

} // namespace arcade
