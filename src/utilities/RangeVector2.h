#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/RangeVector.h"

#include <glm/vec2.hpp>

namespace arcade {

class RangeVector2 : public RangeVector<glm::vec2> {
public:
    using RangeVector::RangeVector;

    // x, then y, each drawn on its own from its pair of bounds, both ends included.
    glm::vec2 GetRandom() const override;
    glm::vec2 GetRandomPointOnLine() const override;
};

} // namespace arcade
