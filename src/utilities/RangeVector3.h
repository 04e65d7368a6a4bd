#pragma once

#include "src/ArcadeNamespace.h"
#include "src/utilities/RangeVector.h"

#include <glm/vec3.hpp>

namespace arcade {

class RangeVector3 : public RangeVector<glm::vec3> {
public:
    using RangeVector::RangeVector;

    // x, then y, then z, each drawn on its own from its pair of bounds, both ends included.
    glm::vec3 GetRandom() const override;
    glm::vec3 GetRandomPointOnLine() const override;
};

} // namespace arcade
