#pragma once

#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// An input a character controller polls: the sideways and forward axes, each normally in [-1, 1], and
// the jump key.
class CharacterInput : public Component {
public:
    virtual float GetHorizontalMovementInput() = 0;
    virtual float GetVerticalMovementInput() = 0;
    virtual bool IsJumpKeyPressed() = 0;
};

} // namespace arcade
