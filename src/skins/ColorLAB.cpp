/*
 * Converts sRGB colours to L*a*b* in two steps, RGB to XYZ and then XYZ to Lab, and compares the
 * results. The constructor from a Color runs both steps through RGBtoLab. Equals and GetHashCode
 * work on the exact four values, while the operators and Distance leave alpha out.
 */
#include "src/skins/ColorLAB.h"

#include "engine/core/Errors.h"
#include "src/skins/ColorComparison.h"

#include <cmath>

namespace arcade {

using namespace color_detail;

namespace {

// Undoes the sRGB transfer curve, because the matrix in RGBtoXYZ needs linear light; 0.5 becomes
// about 0.214.
float ExpandChannel(float c) {
    return c > 0.04045f ? std::pow((c + 0.055f) / 1.055f, 2.4f) : c / 12.92f;
}
// The linear branch replaces the cube root near zero. LabF(0) is 0.13793103, so black gets L = 116
// * 0.13793103 - 16, about 0.
float LabF(float t) {
    return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 0.13793103f;
}

} // namespace

ColorLAB::ColorLAB(const Color& color) : ColorLAB(RGBtoLab(color.r, color.g, color.b)) {
    // RGBtoLab yields alpha 1, so the colour's own alpha has to be set afterwards.
    Alpha = color.a;
}

ColorXYZ ColorLAB::RGBtoXYZ(float r, float g, float b) {
    r = ExpandChannel(r);
    g = ExpandChannel(g);
    b = ExpandChannel(b);
    // Each row sums to the white's coordinate (0.4124 + 0.3576 + 0.1805 = 0.9505), so white maps
    // onto D65.
    return ColorXYZ(0.4124f * r + 0.3576f * g + 0.1805f * b, 0.2126f * r + 0.7152f * g + 0.0722f * b,
                    0.0193f * r + 0.1192f * g + 0.9505f * b, 1.f);
}

ColorLAB ColorLAB::RGBtoLab(float r, float g, float b) {
    return XYZtoLab(RGBtoXYZ(r, g, b));
}

ColorLAB ColorLAB::XYZtoLab(float x, float y, float z, float alpha) {
    const ColorXYZ& white = ColorXYZ::D65;
    const float fy = LabF(y / white.Y());
    return {116.f * fy - 16.f, 500.f * (LabF(x / white.X()) - fy), 200.f * (fy - LabF(z / white.Z())), alpha};
}

ColorLAB ColorLAB::XYZtoLab(const ColorXYZ& c) {
    return XYZtoLab(c.X(), c.Y(), c.Z(), c.Alpha());
}

float& ColorLAB::operator[](int i) {
    switch (i) {
    case 0:
        return L;
    case 1:
        return A;
    case 2:
        return B;
    case 3:
        return Alpha;
    default:
        throw IndexOutOfRangeError("Invalid Vector3 index!");
    }
}

float ColorLAB::operator[](int i) const {
    return const_cast<ColorLAB&>(*this)[i];
}

bool ColorLAB::Equals(const ColorLAB& o) const {
    return Same(L, o.L) && Same(A, o.A) && Same(B, o.B) && Same(Alpha, o.Alpha);
}

size_t ColorLAB::GetHashCode() const {
    return HashOfFour(L, A, B, Alpha);
}

float ColorLAB::Distance(const ColorLAB& l, const ColorLAB& r) {
    return std::sqrt((l.L - r.L) * (l.L - r.L) + (l.A - r.A) * (l.A - r.A) + (l.B - r.B) * (l.B - r.B));
}

bool operator==(const ColorLAB& l, const ColorLAB& r) {
    return Within(l.L, r.L) && Within(l.A, r.A) && Within(l.B, r.B);
}
// Not the negation of ==: a NaN in one component makes both false when the others are close.
bool operator!=(const ColorLAB& l, const ColorLAB& r) {
    return Beyond(l.L, r.L) || Beyond(l.A, r.A) || Beyond(l.B, r.B);
}

} // namespace arcade
