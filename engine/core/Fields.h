#pragma once

#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class ContentReader;
class CloneMap;
class Fields;

// What a reflected field holds, for the inspector.
enum class FieldKind {
    Bool,
    Integer,
    Float,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    List,
    Map,
    Record,
    Reference,
    Event,
};

// The type-erased operations on one field type; one static table per C++ type.
struct FieldOps {
    FieldKind kind;
    void (*load)(void* field, const nlohmann::json& value, ContentReader& reader);
    // Writes through `out`, so that this header never needs the complete JSON type.
    void (*save)(const void* field, nlohmann::json& out);
    // Copies an original's value into a clone, remapping references into the cloned tree.
    void (*copy)(const void* from, void* to, const CloneMap& map);
    // For a record, or a list or map whose elements are records: calls `visit` with the fields of a
    // default-constructed record, so that tools can say what content may write inside. Null otherwise.
    void (*visitRecordFields)(void (*visit)(const Fields& fields, void* context), void* context);
    // For an enumeration with named members: their names, by value from 0 (the inspector offers them).
    // Null otherwise.
    std::span<const std::string_view> (*enumNames)();
};

template <class T> const FieldOps& FieldOpsFor(); // FieldCodec.h

struct Field {
    std::string_view name; // a string literal in the type's Reflect, so it outlives every list
    void* address = nullptr;
    const FieldOps* ops = nullptr;
    // The field's former name, still read (with a warning) so that older content keeps loading; never
    // written. Empty when it has none.
    std::string_view alias;

    FieldKind Kind() const { return ops->kind; }
    nlohmann::json Save() const;
    // Overwrites the field; a bad value throws ContentError naming this field.
    void Load(const nlohmann::json& value, ContentReader& reader) const;
};

// The persisted fields of a record, component or asset, filled by its `void Reflect(Fields&)`:
//     void Reflect(engine::Fields& f) { f("NumberOfArrows", NumberOfArrows); f("SpawnPoint", SpawnPoint); }
// The same list loads content, saves JSON, copies fields into clones and feeds the inspector.
// Field names are PascalCase (IsPascalCaseFieldName); a renamed field keeps its former name loading
// for a while: f("Radius", radius).Alias("radius").
class Fields {
public:
    template <class T> Fields& operator()(std::string_view name, T& value) {
        Add(name, &value, FieldOpsFor<T>());
        return *this;
    }
    // Gives the field added last a former name (a string literal) that content may still use.
    Fields& Alias(std::string_view formerName);

    const std::vector<Field>& List() const { return fields_; }
    size_t Count() const { return fields_.size(); }
    // The field of that name; its former name does not find it.
    const Field* Find(std::string_view name) const;
    // The field of that name or, failing that, the one that formerly had it.
    const Field* FindNameOrAlias(std::string_view name) const;

    // Overwrites the fields named in `object`; fields it leaves out keep their values. A key that is
    // no field (and not in `ignoredKeys`) or a value of the wrong type throws ContentError. A field's
    // former name loads it, with one warning per file, object and name; giving both names is an error.
    void Load(const nlohmann::json& object, ContentReader& reader,
              std::initializer_list<std::string_view> ignoredKeys = {}) const;
    nlohmann::json Save() const;
    // The same object written into `out`, as a record's field codec fills its place in the parent.
    void SaveTo(nlohmann::json& out) const;
    // Copies field by field into the same fields of another instance of the same type.
    void CopyTo(const Fields& clone, const CloneMap& map) const;

private:
    void Add(std::string_view name, void* address, const FieldOps& ops);

    std::vector<Field> fields_;
};

// The reflected fields of `record`. Reflecting only takes the fields' addresses, so a const record is
// safe to reflect for reading.
template <class T> Fields FieldsOf(T& record) {
    Fields fields;
    record.Reflect(fields);
    return fields;
}
template <class T> Fields FieldsOf(const T& record) {
    return FieldsOf(const_cast<T&>(record));
}

// The casing rule of field names: an ASCII capital, then letters and digits ("FieldOfView", "UIScale",
// "Swing1Limit"); no underscores.
bool IsPascalCaseFieldName(std::string_view name);

} // namespace engine

#include "engine/core/FieldCodec.h"
