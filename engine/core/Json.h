#pragma once

#include "engine/core/ContentReader.h"
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

namespace engine {

// Parses JSON text; bad text throws ContentError.
nlohmann::json ParseJsonText(const std::string& text, const std::string& file = {});

// The reflected fields of a record (or component, or asset) as a JSON object.
template <class T> nlohmann::json ToJson(const T& record) {
    return FieldsOf(record).Save();
}

// Overwrites the fields present in `text`, a JSON object; the others keep their values. Bad text, an
// unknown field or a wrong value throws ContentError and, for a copyable record, leaves it untouched.
template <class T> void OverwriteFromJson(const std::string& text, T& record) {
    const nlohmann::json value = ParseJsonText(text);
    ContentReader reader("");
    if constexpr (std::is_copy_constructible_v<T> && std::is_copy_assignable_v<T>) {
        T copy = record;
        FieldsOf(copy).Load(value, reader);
        record = std::move(copy);
    } else {
        FieldsOf(record).Load(value, reader);
    }
}

} // namespace engine
