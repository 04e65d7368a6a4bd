/*
 * Measures a clone's interval, then moves its pivot so that its beginning meets the previous
 * ending.
 */
#include "src/generation/LevelPositioner.h"

#include "src/ArcadeNamespace.h"
#include "src/generation/DoublePointIntervalComponent.h"
#include "src/generation/LevelGenerator.h"

namespace arcade {

DoublePointInterval LevelPositioner::IntervalOf(SceneObject& clone) {
    if (const auto* component = clone.GetComponent<DoublePointIntervalComponent>();
        component && component->Interval().Pivot) {
        DoublePointInterval interval = component->Interval();
        if (!interval.Beginning)
            interval.Beginning = interval.Pivot;
        if (!interval.Ending)
            interval.Ending = interval.Pivot;
        return interval;
    }
    return DoublePointInterval(Ref<Transform>(&clone.GetTransform()));
}

glm::vec3 LevelPositioner::Place(const Data& data) {
    DoublePointInterval interval = IntervalOf(*data.GeneratedEntity);
    // Stored ahead of the early return, so a clone that isn't moved is still recorded as the
    // latest.
    data.Generator->lastGeneratedEntity = interval;
    const std::optional<DoublePointInterval>& previous = data.PreviousGeneratedEntity;
    if (!previous || !previous->Ending)
        return glm::vec3(0.f);
    // With the previous ending at z 30 and a pivot 5 past its own beginning, the pivot goes to z
    // 35.
    const glm::vec3 position = previous->Ending->Position() + interval.VectorFromBeginningToPivot();
    interval.Pivot->SetPosition(position);
    return position;
}

} // namespace arcade
