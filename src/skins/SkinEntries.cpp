/*
 * Gives Fields the tag and value of each skin entry type; the tag's name is shared, the value's
 * name differs.
 */
#include "engine/core/Fields.h"
#include "src/skins/SkinColor.h"
#include "src/skins/SkinGradient.h"
#include "src/skins/SkinSprite.h"

namespace arcade {

void SkinColor::Reflect(Fields& f) {
    f("SkinTag", Tag);
    f("Color", Value);
}

void SkinGradient::Reflect(Fields& f) {
    f("SkinTag", Tag);
    f("Gradient", Value);
}

void SkinSprite::Reflect(Fields& f) {
    f("SkinTag", Tag);
    f("Sprite", Value);
}

} // namespace arcade
