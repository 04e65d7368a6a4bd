#pragma once

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "src/ArcadeNamespace.h"

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace arcade {

// What a field path leads to. The engine reflects one level of fields with their kinds; deeper levels
// are known from the saved value only, so `kind` is set for a field of the root and empty below it.
struct FieldDescription {
    std::string name;
    std::optional<FieldKind> kind;
    nlohmann::json value;
};

// Field paths as the inspector writes them: names joined by '.', where a list inserts "Array" and
// "data[i]" between a field and its element ("Waves.Array.data[2].Count").
class TypeExtensions {
public:
    static constexpr std::array<std::string_view, 2> PATH_FIELD_NAMES_EXCEPTIONS_SUBSRTINGS{"Array", "data["};

    // Whether the name is one of the elements a list inserts into a path.
    static bool IsException(std::string_view fieldName);

    // Walks the path over the fields of `fields` (a live record, so list elements named by the path
    // exist) and returns the field that holds the last element; none for a path of one name, or when
    // a name or list element on the way does not exist.
    static std::optional<FieldDescription>
    GetParentObjectFieldInfoViaPath(const Fields& fields, const std::vector<std::string>& fieldNames);
    static std::optional<FieldDescription> GetParentObjectFieldInfoViaPath(const Fields& fields,
                                                                           const std::string& path);
    // The same over a default instance of a registered component or asset type. Its lists are usually
    // empty, so a path into a list element finds nothing.
    static std::optional<FieldDescription>
    GetParentObjectFieldInfoViaPath(const TypeInfo& type, const std::vector<std::string>& fieldNames);
    static std::optional<FieldDescription> GetParentObjectFieldInfoViaPath(const TypeInfo& type,
                                                                           const std::string& path);

    static std::vector<std::string> SplitPath(const std::string& path);
};

} // namespace arcade
