/*
 * Lists the set's fields for reflection and compares two loads of it: clips are checked first,
 * then mixers, and the first difference becomes the reload problem, while events are not compared.
 */
#include "engine/animation/AnimationSet.h"

#include "engine/animation/ClipShape.h"
#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_ASSET(AnimationSet);

std::string AnimationSet::ReloadProblem(const Asset& fresh) const {
    const auto& other = static_cast<const AnimationSet&>(fresh);
    if (std::string change = ClipShapeChange(Clips, other.Clips); !change.empty())
        return change;
    return MixerShapeChange(Mixers, other.Mixers);
}

void AnimationSet::Reflect(Fields& f) {
    f("Clips", Clips);
    f("Mixers", Mixers);
    f("Events", Events);
}

} // namespace engine
