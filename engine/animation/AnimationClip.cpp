/*
 * Lists a clip's fields for Reflect and gives its duration: a positive Length wins, otherwise the
 * latest end among its curves, or 0.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/core/Fields.h"

#include <algorithm>

namespace engine {

void AnimationClip::Reflect(Fields& f) {
    f("Name", Name);
    f("Length", Length);
    f("Loop", Loop);
    f("Curves", Curves);
}

float AnimationClip::Duration() const {
    if (Length > 0.f)
        return Length;
    float end = 0.f;
    for (const AnimationCurve& curve : Curves)
        end = std::max(end, curve.EndTime());
    return end;
}

} // namespace engine
