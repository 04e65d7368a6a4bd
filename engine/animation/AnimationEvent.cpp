/*
 * Lists the four fields of an animation event for Reflect by name.
 */
#include "engine/animation/AnimationEvent.h"

#include "engine/core/Fields.h"

namespace engine {

void AnimationEvent::Reflect(Fields& f) {
    f("Clip", Clip);
    f("Time", Time);
    f("Component", Component);
    f("Operation", Operation);
}

} // namespace engine
