/*
 * Registers the component and binds its panel reference and spring settings to named fields.
 */
#include "src/panels/ZelDraggableContent.h"

#include "engine/core/Fields.h"
#include "src/panels/ZelPanel.h"

namespace arcade {

ENGINE_COMPONENT(ZelDraggableContent);

void ZelDraggableContent::Reflect(Fields& f) {
    f("Panel", Panel);
    f("Inertia", Inertia);
    f("MaxVelocity", MaxVelocity);
    f("SlowingRadius", SlowingRadius);
    f("BreakingForce", BreakingForce);
}

} // namespace arcade
