/*
 * Pairs one tag with its colour, as the element of a skin's colour list; a default-built entry is
 * white.
 */
#pragma once

#include "engine/core/Color.h"
#include "src/skins/SkinTag.h"

namespace arcade {

struct SkinColor {
    SkinTag Tag;
    Color Value = Color::White();

    SkinColor() = default;
    SkinColor(SkinTag tag, const Color& color) : Tag(std::move(tag)), Value(color) {}
    void SetColor(const Color& color) { Value = color; }

    void Reflect(Fields& f);
};

} // namespace arcade
