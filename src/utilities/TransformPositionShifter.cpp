#include "src/utilities/TransformPositionShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformPositionShifter);

void TransformPositionShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("range", range);
    fields("local", local);
}

} // namespace arcade
