#pragma once

#include "engine/core/Color.h"
#include "engine/core/EnumNames.h"

#include <vector>

namespace engine {

class Fields;

enum class GradientMode { Blend, Fixed };
ENGINE_ENUM_NAMES(GradientMode, "Blend", "Fixed");

struct GradientColorKey {
    Color color = Color::White();
    float time = 0.f; // 0..1

    void Reflect(Fields& f);
    friend bool operator==(const GradientColorKey&, const GradientColorKey&) = default;
};

struct GradientAlphaKey {
    float alpha = 1.f;
    float time = 0.f; // 0..1

    void Reflect(Fields& f);
    friend bool operator==(const GradientAlphaKey&, const GradientAlphaKey&) = default;
};

// Colour over a 0..1 parameter, from colour keys and alpha keys evaluated apart. A default gradient
// goes from opaque white to opaque white. Blend interpolates linearly between neighbouring keys;
// Fixed gives the first key at or after the time, so each key's value fills the span up to it.
// Before the first key and after the last the end values hold. Keys need not be sorted.
class Gradient {
public:
    Gradient();
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys,
             GradientMode mode = GradientMode::Blend);
    // From one colour to another, alpha included.
    static Gradient Between(const Color& from, const Color& to);

    Color Evaluate(float time) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }
    GradientMode mode() const { return mode_; }
    void SetMode(GradientMode mode) { mode_ = mode; }

    void Reflect(Fields& f);
    friend bool operator==(const Gradient&, const Gradient&) = default;

private:
    std::vector<GradientColorKey> colorKeys_;
    std::vector<GradientAlphaKey> alphaKeys_;
    GradientMode mode_ = GradientMode::Blend;
};

} // namespace engine
