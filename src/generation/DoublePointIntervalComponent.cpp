#include "src/generation/DoublePointIntervalComponent.h"

#include "engine/core/Fields.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(DoublePointIntervalComponent);

void DoublePointIntervalComponent::Reflect(Fields& fields) {
    fields("Interval", interval).Alias("interval");
}

} // namespace volley
