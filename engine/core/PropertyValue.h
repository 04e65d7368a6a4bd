#pragma once

#include "engine/core/FieldCodec.h"

#include <array>

namespace engine {

// One to four floats: a number, a vector or a colour, as a tween end or an animation key holds it.
// Content writes a number (`0.5`), a list of one to four numbers (`[0, 0, -60]`) or a colour
// (`{"r": 1, "g": 0.5, "b": 0, "a": 1}`, four channels).
struct PropertyValue {
    std::array<float, 4> v{0.f, 0.f, 0.f, 0.f};
    int count = 0;

    PropertyValue() = default;
    PropertyValue(std::initializer_list<float> values);

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

template <> struct FieldCodec<PropertyValue> {
    static constexpr FieldKind Kind() { return FieldKind::Vector4; }
    static void Load(PropertyValue& field, const nlohmann::json& value, ContentReader& reader);
    static nlohmann::json Save(const PropertyValue& field);
    static void Copy(const PropertyValue& from, PropertyValue& to, const CloneMap&) { to = from; }
};

} // namespace engine
