#include "engine/animation/AnimationSet.h"

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_ASSET(AnimationSet);

void AnimationSet::Reflect(Fields& f) {
    f("Clips", Clips);
    f("Mixers", Mixers);
    f("Events", Events);
}

} // namespace engine
