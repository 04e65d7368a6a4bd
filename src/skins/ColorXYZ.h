#pragma once

#include "src/ArcadeNamespace.h"

#include <cstddef>
#include <glm/vec4.hpp>

namespace arcade {

// A CIE XYZ colour; X, Y and Z are kept inside the D65 white's range whenever they are set.
class ColorXYZ {
public:
    static constexpr float MAX_X = 0.9505f;
    static constexpr float MAX_Y = 1.f;
    static constexpr float MAX_Z = 1.089f;
    static const ColorXYZ D65;

    ColorXYZ(float x, float y, float z, float alpha = 1.f);
    explicit ColorXYZ(const glm::vec4& v) : ColorXYZ(v.x, v.y, v.z, v.w) {}

    float X() const { return x; }
    float Y() const { return y; }
    float Z() const { return z; }
    float Alpha() const { return alpha; }
    void SetX(float value);
    void SetY(float value);
    void SetZ(float value);
    void SetAlpha(float value) { alpha = value; }

    // Exact equality of all four values; == and != compare X, Y and Z within 0.01.
    bool Equals(const ColorXYZ& other) const;
    size_t GetHashCode() const;
    glm::vec4 ToVec4() const { return {x, y, z, alpha}; }

    friend bool operator==(const ColorXYZ& l, const ColorXYZ& r);
    friend bool operator!=(const ColorXYZ& l, const ColorXYZ& r);

private:
    float x, y, z, alpha;
};

} // namespace arcade
