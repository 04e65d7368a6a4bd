#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/DoublePointInterval.h"

#include <optional>

namespace arcade {

class DefaultGenerator;

// What the default positioner needs to place one piece (DefaultPositioner::Data).
struct DefaultPositionerData {
    Ref<DefaultGenerator> Generator;
    Ref<SceneObject> GeneratedEntity;
    // The interval of the piece before it; empty for the first piece after a reset.
    std::optional<DoublePointInterval> PreviousGeneratedEntity;

    DefaultPositionerData(Ref<DefaultGenerator> generator, Ref<SceneObject> generatedEntity,
                          std::optional<DoublePointInterval> previousGeneratedEntity)
        : Generator(std::move(generator)), GeneratedEntity(std::move(generatedEntity)),
          PreviousGeneratedEntity(std::move(previousGeneratedEntity)) {}
};

} // namespace arcade
