#pragma once

#include <array>
#include <initializer_list>

namespace engine {

// One to four floats: a number, a vector or a colour, as a tween end or an animation key holds it.
// Content writes a number (`0.5`), a list of one to four numbers (`[0, 0, -60]`) or a colour
// (`{"r": 1, "g": 0.5, "b": 0, "a": 1}`, four channels). Its field codec is in FieldCodec.h, so that
// the argument of an event (Value.h) can hold one too.
struct PropertyValue {
    std::array<float, 4> v{0.f, 0.f, 0.f, 0.f};
    int count = 0;

    PropertyValue() = default;
    PropertyValue(std::initializer_list<float> values);

    friend bool operator==(const PropertyValue&, const PropertyValue&) = default;
};

} // namespace engine
