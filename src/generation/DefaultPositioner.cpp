/*
 * Finds the anchor for a piece's beginning and moves the whole piece by its pivot.
 */
#include "src/generation/DefaultPositioner.h"

#include "src/ArcadeNamespace.h"
#include "src/generation/DefaultGenerator.h"
#include "src/generation/LevelPositioner.h"

namespace arcade {

glm::vec3 DefaultPositioner::Place(const Data& data) {
    DefaultGenerator& generator = *data.Generator;
    const DoublePointInterval interval = LevelPositioner::IntervalOf(*data.GeneratedEntity);
    // Replaced before the anchor is chosen; the older interval is still readable through data.
    generator.lastGeneratedEntity = interval;

    const std::optional<DoublePointInterval>& previous = data.PreviousGeneratedEntity;
    glm::vec3 anchor;
    if (!previous)
        anchor = generator.GetTransform().Position();
    else if (!previous->Pivot || !previous->Ending)
        anchor = generator.EndPoint().Position();
    else
        anchor = previous->Ending->Position();
    // With the anchor at z = 10 and the pivot 2 past the beginning, the pivot goes to 12.
    const glm::vec3 position = anchor + interval.VectorFromBeginningToPivot();
    interval.Pivot->SetPosition(position);
    return position;
}

} // namespace arcade
