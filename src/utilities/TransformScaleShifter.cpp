#include "src/utilities/TransformScaleShifter.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(TransformScaleShifter);

void TransformScaleShifter::Reflect(Fields& fields) {
    TransformShifter::Reflect(fields);
    fields("range", range);
    fields("uniformScaling", uniformScaling);
}

} // namespace arcade
