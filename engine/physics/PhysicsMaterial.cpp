/*
 * Registers a material's two surface values as fields, each with a lower-case alias.
 */
#include "engine/physics/PhysicsMaterial.h"

#include "engine/core/Fields.h"

namespace engine {

void PhysicsMaterial::Reflect(Fields& f) {
    f("Friction", friction).Alias("friction");
    f("Bounciness", bounciness).Alias("bounciness");
}

} // namespace engine
