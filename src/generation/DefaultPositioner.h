#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultPositionerData.h"
#include "src/generation/IPositioner.h"

#include <glm/vec3.hpp>

namespace arcade {

class DefaultGenerator;

// Chains pieces end to end (DefaultGenerator::DefaultPositioner): each piece's beginning goes onto the
// previous piece's ending, onto the generator's end-point marker when that piece was removed, and onto
// the generator itself for the first piece after a reset.
class DefaultPositioner : public IPositioner<DefaultPositionerData, DefaultGenerator> {
public:
    using Data = DefaultPositionerData;

    // Records the piece's interval as the generator's latest and moves the piece; returns its new
    // world position.
    glm::vec3 Place(const Data& data) override;
    void Initialize(DefaultGenerator& generator) override {}
};

} // namespace arcade
