/*
 * Saves and loads the hand-set interval as one nested field, with a lowercase alias for its name.
 */
#include "src/generation/DoublePointIntervalComponent.h"

#include "engine/core/Fields.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(DoublePointIntervalComponent);

void DoublePointIntervalComponent::Reflect(Fields& fields) {
    fields("Interval", interval).Alias("interval");
}

} // namespace arcade
