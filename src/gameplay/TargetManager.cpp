#include "src/gameplay/TargetManager.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace volley {

ENGINE_COMPONENT(TargetManager);

void TargetManager::Reflect(Fields& f) {
    f("_target", _target);
}

} // namespace volley
