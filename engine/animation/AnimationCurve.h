#pragma once

#include "engine/core/EnumNames.h"
#include "engine/core/PropertyValue.h"

#include <string>
#include <vector>

namespace engine {

class Fields;

// Between keys: straight lines; smooth cubics that never overshoot the keys (flat at the ends and at
// every peak, so a key is the extreme it looks like); or each key's value held until the next.
enum class CurveInterpolation { Linear, Smooth, Constant };
ENGINE_ENUM_NAMES(CurveInterpolation, "Linear", "Smooth", "Constant");

struct Keyframe {
    float Time = 0.f; // seconds into the clip
    PropertyValue Value;

    void Reflect(Fields& f);
};

// Keyframes of one property of an object in the animator's subtree, addressed by the object's path
// below the animator ("" for the animator's own object, "Content/Title" further down), a component
// type name and a field (see PropertyBinding):
//     {"Path": "", "Component": "CanvasGroup", "Field": "alpha", "Keys": [{"Time": 0, "Value": 0}, ...]}
// Every key holds as many numbers as the property has channels.
struct AnimationCurve {
    std::string Path;
    std::string Component = "Transform";
    std::string Field;
    CurveInterpolation Interpolation = CurveInterpolation::Smooth;
    std::vector<Keyframe> Keys; // in time order

    void Reflect(Fields& f);

    // Numbers per key; 0 for a curve without keys.
    int Channels() const { return Keys.empty() ? 0 : Keys.front().Value.count; }
    float EndTime() const { return Keys.empty() ? 0.f : Keys.back().Time; }
    // Writes Channels() values at `time`; before the first key and after the last the end keys hold,
    // and a time on a key gives exactly that key's value.
    void Evaluate(float time, float* out) const;
    // Sorts the keys by time and says what is wrong with the curve, empty when nothing is.
    std::string Prepare();
};

} // namespace engine
