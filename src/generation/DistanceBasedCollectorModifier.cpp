/*
 * Drops pieces from the front of the collector's list while they are too far from the reference
 * target, measured anew each frame.
 */
#include "src/generation/DistanceBasedCollectorModifier.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"
#include "src/generation/IReferenceTarget.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace arcade {

ENGINE_COMPONENT(DistanceBasedCollectorModifier);

void DistanceBasedCollectorModifier::SetDistance(float value) {
    _distance = std::clamp(value, 0.f, _MAX_REASONABLE_DISTANCE);
}

void DistanceBasedCollectorModifier::OnCreate() {
    _collector = Ref<Collector>(Owner().GetComponent<Collector>());
    // Reflect binds the field directly, past the clamp, so the value is clamped here.
    SetDistance(_distance);
}

void DistanceBasedCollectorModifier::OnUpdate() {
    const Ref<Transform> target = IReferenceTarget::Find();
    if (!target)
        return;
    Collector& collector = *_collector;
    // A piece destroyed by something else is only a gap in the list: it is dropped and the walk goes on.
    while (!collector.Collection().empty()) {
        const Ref<SceneObject> first = collector.FirstCollectedEntity();
        // A far piece behind a near one stays: with Distance 40, pieces 60, 50, 30 and 45 away
        // lose only the first two.
        if (first && glm::distance(first->GetTransform().Position(), target->Position()) <= _distance)
            break;
        // The loop ends only because this call shortens the list.
        collector.ClearFirst();
    }
}

void DistanceBasedCollectorModifier::Reflect(Fields& fields) {
    fields("Distance", _distance).Alias("_distance");
}

} // namespace arcade
