#pragma once

#include "engine/core/Color.h"
#include "src/skins/ColorXYZ.h"

#include <cstddef>
#include <glm/vec4.hpp>

namespace arcade {

// A CIE 1976 L*a*b* colour against the D65 white, from sRGB.
struct ColorLAB {
    static constexpr float COLOR_COPARISON_EPSILON = 0.01f;

    float L = 0.f;
    float A = 0.f;
    float B = 0.f;
    float Alpha = 1.f;

    ColorLAB() = default;
    ColorLAB(float l, float a, float b, float alpha = 1.f) : L(l), A(a), B(b), Alpha(alpha) {}
    explicit ColorLAB(const Color& color);
    explicit ColorLAB(const glm::vec4& v) : L(v.x), A(v.y), B(v.z), Alpha(v.w) {}

    static ColorXYZ RGBtoXYZ(float r, float g, float b);
    static ColorLAB RGBtoLab(float r, float g, float b);
    static ColorLAB XYZtoLab(float x, float y, float z, float alpha);
    static ColorLAB XYZtoLab(const ColorXYZ& colorXYZ);

    // 0 L, 1 A, 2 B, 3 Alpha; any other index throws IndexOutOfRangeError.
    float& operator[](int i);
    float operator[](int i) const;

    // Exact equality of all four values (a NaN equals a NaN); == and != compare L, A and B within 0.01.
    bool Equals(const ColorLAB& other) const;
    size_t GetHashCode() const;
    glm::vec4 ToVec4() const { return {L, A, B, Alpha}; }

    // The Euclidean distance in L*a*b* (CIE76), alpha ignored: how far apart two colours look.
    static float Distance(const ColorLAB& l, const ColorLAB& r);

    friend bool operator==(const ColorLAB& l, const ColorLAB& r);
    friend bool operator!=(const ColorLAB& l, const ColorLAB& r);
};

} // namespace arcade
