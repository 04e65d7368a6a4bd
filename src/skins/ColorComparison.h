#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

namespace arcade::color_detail {

inline constexpr float COMPARISON_EPSILON = 0.01f;

// The tolerant tests of the colour types: strictly inside, strictly outside the tolerance.
inline bool Within(float l, float r) {
    return std::fabs(l - r) < COMPARISON_EPSILON;
}
inline bool Beyond(float l, float r) {
    return std::fabs(l - r) > COMPARISON_EPSILON;
}
// Exact, except that a NaN equals a NaN.
inline bool Same(float l, float r) {
    return l == r || (std::isnan(l) && std::isnan(r));
}
inline size_t HashOfFour(float a, float b, float c, float d) {
    size_t seed = 0;
    for (float v : {a, b, c, d})
        seed ^= std::hash<float>{}(v) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2);
    return seed;
}

} // namespace arcade::color_detail
