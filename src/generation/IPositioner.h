#pragma once

#include "src/ArcadeNamespace.h"

#include <glm/vec3.hpp>

namespace arcade {

// Decides where a generated clone goes.
template <class TData, class TGenerator> class IPositioner {
public:
    virtual ~IPositioner() = default;
    // Places what `data` describes and returns the placed world position.
    virtual glm::vec3 Place(const TData& data) = 0;
    virtual void Initialize(TGenerator& generator) = 0;
};

} // namespace arcade
