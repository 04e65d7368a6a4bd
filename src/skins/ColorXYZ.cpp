/*
 * Keeps X, Y and Z in range by sending the constructor's values through the same clamping setters
 * that later changes use. Alpha is stored as given.
 */
#include "src/skins/ColorXYZ.h"

#include "src/skins/ColorComparison.h"

#include <algorithm>

namespace arcade {

using namespace color_detail;

// Each coordinate equals its maximum, so the clamping leaves the white unchanged.
const ColorXYZ ColorXYZ::D65(0.9505f, 1.f, 1.089f, 1.f);

ColorXYZ::ColorXYZ(float x_, float y_, float z_, float alpha_) : x(0), y(0), z(0), alpha(alpha_) {
    SetX(x_);
    SetY(y_);
    SetZ(z_);
}

// A value of 1.2 is stored as 0.9505 and a negative one as 0.
void ColorXYZ::SetX(float value) {
    x = std::clamp(value, 0.f, MAX_X);
}
void ColorXYZ::SetY(float value) {
    y = std::clamp(value, 0.f, MAX_Y);
}
void ColorXYZ::SetZ(float value) {
    z = std::clamp(value, 0.f, MAX_Z);
}

bool ColorXYZ::Equals(const ColorXYZ& o) const {
    return Same(x, o.x) && Same(y, o.y) && Same(z, o.z) && Same(alpha, o.alpha);
}

size_t ColorXYZ::GetHashCode() const {
    return HashOfFour(x, y, z, alpha);
}

bool operator==(const ColorXYZ& l, const ColorXYZ& r) {
    return Within(l.x, r.x) && Within(l.y, r.y) && Within(l.z, r.z);
}
bool operator!=(const ColorXYZ& l, const ColorXYZ& r) {
    return Beyond(l.x, r.x) || Beyond(l.y, r.y) || Beyond(l.z, r.z);
}

} // namespace arcade
