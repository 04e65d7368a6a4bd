/*
 * Converts between JSON and a counted set of up to four floats. Loading accepts three notations,
 * but saving uses two: a colour object comes back out as a list of four numbers.
 */
#include "engine/core/PropertyValue.h"

#include "engine/core/Fields.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace engine {

PropertyValue::PropertyValue(std::initializer_list<float> values) {
    // Values past the fourth are dropped.
    count = static_cast<int>(std::min<size_t>(values.size(), v.size()));
    std::copy_n(values.begin(), count, v.begin());
}

void FieldCodec<PropertyValue>::Load(PropertyValue& field, const nlohmann::json& value, ContentReader& reader) {
    // Starts from zeros because equality compares all four floats, including those beyond count.
    PropertyValue read;
    if (value.is_number()) {
        read.v[0] = detail::ReadFloat(value, reader);
        read.count = 1;
    } else if (value.is_array()) {
        if (value.empty() || value.size() > 4)
            reader.Fail("expected a list of one to four numbers, got " + std::to_string(value.size()));
        read.count = static_cast<int>(value.size());
        detail::LoadFloats(read.v.data(), read.count, value, reader);
    } else {
        reader.Expect(value.is_object(), value, "a number, a list of numbers or a colour");
        Color c;
        detail::LoadColor(c, value, reader);
        read = PropertyValue{c.r, c.g, c.b, c.a};
    }
    field = read;
}

void FieldCodec<PropertyValue>::Save(const PropertyValue& field, nlohmann::json& out) {
    // A single float is written bare, so a loaded [0.5] is saved as 0.5; both load to the same
    // value.
    if (field.count == 1)
        detail::SaveFloat(field.v[0], out);
    else
        detail::SaveFloats(field.v.data(), field.count, out);
}

} // namespace engine
