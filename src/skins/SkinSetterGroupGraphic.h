#pragma once

#include "src/skins/SkinSetterGroup.h"

namespace arcade {

// Switches the graphics of its setters between two colour tags (a light and a dark button, say).
class SkinSetterGroupGraphic : public SkinSetterGroup {
public:
    // Each setter's graphic takes tag one when it shows tag two, otherwise tag two.
    void Toggle() override;

    void Reflect(Fields& f) override;

private:
    SkinTag skinColorTypeOne = SkinTag::NotSetColor;
    SkinTag skinColorTypeTwo = SkinTag::NotSetColor;
};

} // namespace arcade
