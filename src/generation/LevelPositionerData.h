#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DoublePointInterval.h"

#include <optional>

namespace arcade {

class LevelGenerator;

// What the level positioner needs to place one clone (LevelPositioner::Data).
struct LevelPositionerData {
    Ref<LevelGenerator> Generator;
    Ref<SceneObject> GeneratedEntity;
    // The interval of the clone before it; empty for the first clone of the run.
    std::optional<DoublePointInterval> PreviousGeneratedEntity;

    LevelPositionerData(Ref<LevelGenerator> generator, Ref<SceneObject> generatedEntity,
                        std::optional<DoublePointInterval> previousGeneratedEntity)
        : Generator(std::move(generator)), GeneratedEntity(std::move(generatedEntity)),
          PreviousGeneratedEntity(std::move(previousGeneratedEntity)) {}
};

} // namespace arcade
