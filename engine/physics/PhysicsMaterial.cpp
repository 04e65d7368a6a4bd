/*
 * Hands a surface's friction and bounciness to a Fields object by name.
 */
#include "engine/physics/PhysicsMaterial.h"

#include "engine/core/Fields.h"

namespace engine {

void PhysicsMaterial::Reflect(Fields& f) {
    f("friction", friction);
    f("bounciness", bounciness);
}

} // namespace engine
