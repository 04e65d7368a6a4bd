/*
 * Samples keyframed values at a given time. Prepare sorts and checks the keys and has to come
 * before Evaluate, whose binary search needs them in time order and whose channel count is read
 * from the first key alone. Smooth curves take their tangents from SmoothSlope, computed afresh
 * from the neighbouring keys on each call.
 */
#include "engine/animation/AnimationCurve.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Keyframe::Reflect(Fields& f) {
    f("Time", Time);
    f("Value", Value);
}

void AnimationCurve::Reflect(Fields& f) {
    f("Path", Path);
    f("Component", Component);
    f("Field", Field);
    f("Interpolation", Interpolation);
    f("Keys", Keys);
}

std::string AnimationCurve::Prepare() {
    // The stable sort keeps keys of equal time in their listed order, so the last of them is the
    // one the curve continues from.
    std::stable_sort(Keys.begin(), Keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
    if (Field.empty())
        return "the curve names no field";
    if (Keys.empty())
        return "the curve of " + Component + "." + Field + " has no keys";
    for (const Keyframe& key : Keys)
        if (key.Value.count != Channels())
            return "the keys of " + Component + "." + Field + " hold different numbers of values";
    return {};
}

namespace {
// The slope at key `i` of channel `c` for smooth curves: zero at the ends and where the curve turns,
// otherwise the mean of the neighbouring slopes limited so that the segment cannot overshoot.
float SmoothSlope(const std::vector<Keyframe>& keys, size_t i, int c) {
    if (i == 0 || i + 1 >= keys.size())
        return 0.f;
    const float dtBefore = keys[i].Time - keys[i - 1].Time;
    const float dtAfter = keys[i + 1].Time - keys[i].Time;
    // Keys at the same time would divide by zero below.
    if (dtBefore <= 0.f || dtAfter <= 0.f)
        return 0.f;
    const float before = (keys[i].Value.v[c] - keys[i - 1].Value.v[c]) / dtBefore;
    const float after = (keys[i + 1].Value.v[c] - keys[i].Value.v[c]) / dtAfter;
    if (before * after <= 0.f)
        return 0.f;
    const float mean = 0.5f * (before + after);
    // With slopes 1 and 9 the mean is 5 but the limit is 3, so the result is 3; for -1 and -9 it
    // is -3.
    const float limit = 3.f * std::min(std::abs(before), std::abs(after));
    return std::copysign(std::min(std::abs(mean), limit), mean);
}
} // namespace

void AnimationCurve::Evaluate(float time, float* out) const {
    const int channels = Channels();
    if (channels == 0)
        return;
    if (time <= Keys.front().Time || Keys.size() == 1) {
        std::copy_n(Keys.front().Value.v.begin(), channels, out);
        return;
    }
    if (time >= Keys.back().Time) {
        std::copy_n(Keys.back().Value.v.begin(), channels, out);
        return;
    }
    // Finds the first key later than `time`. The two early returns above guarantee that it exists
    // and that a key lies before it, so both i and i + 1 are valid.
    const auto after = std::upper_bound(Keys.begin(), Keys.end(), time,
                                        [](float t, const Keyframe& k) { return t < k.Time; });
    const size_t i = static_cast<size_t>(after - Keys.begin()) - 1;
    const Keyframe& a = Keys[i];
    const Keyframe& b = Keys[i + 1];
    const float span = b.Time - a.Time;
    if (time == a.Time || span <= 0.f || Interpolation == CurveInterpolation::Constant) {
        std::copy_n(a.Value.v.begin(), channels, out);
        return;
    }
    const float u = (time - a.Time) / span;
    for (int c = 0; c < channels; ++c) {
        const float va = a.Value.v[c];
        const float vb = b.Value.v[c];
        if (Interpolation == CurveInterpolation::Linear) {
            out[c] = va + (vb - va) * u;
            continue;
        }
        // Cubic Hermite between the two keys.
        const float ma = SmoothSlope(Keys, i, c) * span;
        // Slopes are per second while the cubic runs over u from 0 to 1, hence the factor span.
        const float mb = SmoothSlope(Keys, i + 1, c) * span;
        const float u2 = u * u;
        const float u3 = u2 * u;
        out[c] =
            (2 * u3 - 3 * u2 + 1) * va + (u3 - 2 * u2 + u) * ma + (-2 * u3 + 3 * u2) * vb + (u3 - u2) * mb;
    }
}

} // namespace engine
