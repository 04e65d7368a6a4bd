#pragma once

#include "src/ArcadeNamespace.h"
#include "src/generation/DoublePointInterval.h"
#include "src/generation/IPositioner.h"
#include "src/generation/LevelPositionerData.h"

#include <glm/vec3.hpp>

namespace arcade {

class LevelGenerator;

// Lays levels end to end: each clone's beginning marker goes onto the previous clone's ending marker.
class LevelPositioner : public IPositioner<LevelPositionerData, LevelGenerator> {
public:
    using Data = LevelPositionerData;

    // Records the clone's interval as the generator's latest and moves the clone's pivot after the
    // previous one; returns the new world position, or the zero vector when the clone stays where it
    // was cloned (the first level of the run, or a previous level that no longer exists).
    glm::vec3 Place(const Data& data) override;
    void Initialize(LevelGenerator& generator) override {}

    // The clone's interval: the one set by hand on its root when there is one (a marker left unset
    // being the pivot), otherwise the markers found among its children.
    static DoublePointInterval IntervalOf(SceneObject& clone);
};

} // namespace arcade
