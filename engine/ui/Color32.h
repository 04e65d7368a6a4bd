#pragma once

#include "engine/core/Color.h"
#include "engine/core/Fields.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

// A colour of four 8-bit channels, as text colours are kept. A float channel becomes round(c * 255)
// clamped to 0..255.
struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_ = 255) : r(r_), g(g_), b(b_), a(a_) {}

    static uint8_t Channel(float c) {
        if (!(c == c)) // NaN
            return 0;
        return static_cast<uint8_t>(std::clamp(std::lround(c * 255.f), 0L, 255L));
    }
    static Color32 From(const Color& c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
    Color ToColor() const { return {r / 255.f, g / 255.f, b / 255.f, a / 255.f}; }

    friend constexpr bool operator==(const Color32&, const Color32&) = default;
};

// Content writes an 8-bit colour like any colour, with float channels.
template <> struct FieldCodec<Color32> {
    static constexpr FieldKind Kind() { return FieldKind::Color; }
    static void Load(Color32& field, const nlohmann::json& value, ContentReader& reader) {
        Color c = field.ToColor();
        FieldCodec<Color>::Load(c, value, reader);
        field = Color32::From(c);
    }
    static void Save(const Color32& field, nlohmann::json& out) {
        FieldCodec<Color>::Save(field.ToColor(), out);
    }
    static void Copy(const Color32& from, Color32& to, const CloneMap&) { to = from; }
};

} // namespace engine
