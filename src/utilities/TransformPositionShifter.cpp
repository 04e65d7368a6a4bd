#include "src/utilities/TransformPositionShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/Namespace.h"

namespace volley {

VOLLEY_COMPONENT(TransformPositionShifter);

void TransformPositionShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("Range", range).Alias("range");
    fields("Local", local).Alias("local");
}

} // namespace volley
