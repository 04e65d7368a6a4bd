/*
 * Names the fields of a mixer and of its clip entries for a Fields visitor, in a fixed order.
 */
#include "engine/animation/LinearMixer.h"

#include "engine/core/Fields.h"

namespace engine {

void MixerClip::Reflect(Fields& f) {
    f("Clip", Clip);
    f("Threshold", Threshold);
}

void LinearMixer::Reflect(Fields& f) {
    f("Name", Name);
    f("Parameter", Parameter);
    f("Loop", Loop);
    f("Clips", Clips);
    f("StartParameter", StartParameter);
}

} // namespace engine
