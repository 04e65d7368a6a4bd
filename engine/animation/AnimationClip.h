#pragma once

#include "engine/animation/AnimationCurve.h"

#include <string>
#include <vector>

namespace engine {

class Fields;

// A named set of curves played together. Its length is Length when given, else its last key's time.
// A looping clip wraps around at its end; one that does not holds its last pose.
struct AnimationClip {
    std::string Name;
    float Length = 0.f;
    bool Loop = false;
    std::vector<AnimationCurve> Curves;

    void Reflect(Fields& f);

    float Duration() const;
};

} // namespace engine
