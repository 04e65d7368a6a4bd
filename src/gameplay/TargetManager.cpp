/*
 * Registers the component and reflects its target, under a second name too.
 */
#include "src/gameplay/TargetManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace volley {

ENGINE_COMPONENT(TargetManager);

void TargetManager::Reflect(Fields& f) {
    f("Target", _target).Alias("_target");
}

} // namespace volley
