#pragma once

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

// One reflected field as content sees it.
struct FieldDescription {
    std::string name;
    FieldKind kind = FieldKind::Bool;
    // The value a default-constructed instance saves, as content would write it.
    nlohmann::json defaultValue;
    // Former names that still load (with a warning).
    std::vector<std::string> aliases;
    // For a record, or a list or map of records: the record's own fields, with a fresh record's defaults.
    std::vector<FieldDescription> fields;
};

// What content may write for one registered type.
struct TypeDescription {
    std::string name;
    TypeKind kind = TypeKind::Other;
    // False for abstract types: they have no instance to describe, so `fields` is empty.
    bool instantiable = false;
    std::vector<FieldDescription> fields;
};

// The fields of a reflected list, with their defaults read from the list's current values.
std::vector<FieldDescription> DescribeFields(const Fields& fields);
// Instantiates the type (default-constructed, no handler runs) and describes its fields.
TypeDescription DescribeType(const TypeInfo& type);
// Every registered type, by name.
std::vector<TypeDescription> DescribeRegisteredTypes();

// "Float", "Vector3", ...: FieldKind's member names.
const char* FieldKindName(FieldKind kind);
// "component", "asset" or "record".
const char* TypeKindName(TypeKind kind);

// The descriptions as Markdown: one section per type with a table of its fields.
std::string TypeDescriptionsAsMarkdown(const std::vector<TypeDescription>& types);
// The descriptions as JSON: [{"name", "kind", "fields": [{"name", "kind", "default", "aliases", "fields"}]}].
nlohmann::json TypeDescriptionsAsJson(const std::vector<TypeDescription>& types);

} // namespace engine
