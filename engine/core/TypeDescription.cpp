/*
 * Describes what content may write for each registered type, as data, Markdown or JSON.
 * DescribeRegisteredTypes hands the types in name order to DescribeType, which makes a throwaway
 * instance and has it reflect its members. DescribeFields turns those into descriptions,
 * descending into records. The Markdown and JSON writers work from the descriptions alone and
 * never touch the registry.
 */
#include "engine/core/TypeDescription.h"

#include "engine/core/Asset.h"
#include "engine/core/Component.h"

#include <algorithm>
#include <memory>

namespace engine {

using nlohmann::json;

std::vector<FieldDescription> DescribeFields(const Fields& fields) {
    std::vector<FieldDescription> described;
    described.reserve(fields.Count());
    for (const Field& f : fields.List()) {
        FieldDescription d;
        d.name = f.name;
        d.kind = f.Kind();
        d.defaultValue = f.Save();
        if (!f.alias.empty())
            d.aliases.emplace_back(f.alias);
        // Fields without a record inside have no visitor and keep an empty list. The visitor takes
        // a lambda without captures, so the description to fill travels through the void pointer
        // and is cast back.
        if (f.ops->visitRecordFields)
            f.ops->visitRecordFields(
                [](const Fields& record, void* out) {
                    static_cast<FieldDescription*>(out)->fields = DescribeFields(record);
                },
                &d);
        described.push_back(std::move(d));
    }
    return described;
}

TypeDescription DescribeType(const TypeInfo& type) {
    TypeDescription d;
    d.name = type.name;
    d.kind = type.kind;
    // The registry leaves create empty for an abstract type and also for one without a default
    // constructor; both return with only their name and kind.
    d.instantiable = static_cast<bool>(type.create);
    if (!d.instantiable)
        return d;
    const std::unique_ptr<Object> instance = type.create();
    Fields fields;
    if (auto* component = dynamic_cast<Component*>(instance.get()))
        component->Reflect(fields);
    else if (auto* asset = dynamic_cast<Asset*>(instance.get()))
        asset->Reflect(fields);
    // Reads the defaults out of the instance, which must therefore still be alive here. The
    // descriptions hold copies and outlive it.
    d.fields = DescribeFields(fields);
    return d;
}

std::vector<TypeDescription> DescribeRegisteredTypes() {
    std::vector<const TypeInfo*> types = TypeRegistry::All();
    // Sorting makes the output independent of the order in which the types were registered.
    std::sort(types.begin(), types.end(),
              [](const TypeInfo* a, const TypeInfo* b) { return a->name < b->name; });
    std::vector<TypeDescription> described;
    described.reserve(types.size());
    for (const TypeInfo* type : types)
        described.push_back(DescribeType(*type));
    return described;
}

// Without a default label, a compiler that checks enum switches can point out a kind that has no
// case; the question mark covers any value not listed.
const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Bool:
        return "Bool";
    case FieldKind::Integer:
        return "Integer";
    case FieldKind::Float:
        return "Float";
    case FieldKind::String:
        return "String";
    case FieldKind::Enum:
        return "Enum";
    case FieldKind::Vector2:
        return "Vector2";
    case FieldKind::Vector3:
        return "Vector3";
    case FieldKind::Vector4:
        return "Vector4";
    case FieldKind::Quaternion:
        return "Quaternion";
    case FieldKind::Color:
        return "Color";
    case FieldKind::List:
        return "List";
    case FieldKind::Map:
        return "Map";
    case FieldKind::Record:
        return "Record";
    case FieldKind::Reference:
        return "Reference";
    case FieldKind::Event:
        return "Event";
    }
    return "?";
}

const char* TypeKindName(TypeKind kind) {
    switch (kind) {
    case TypeKind::Component:
        return "component";
    case TypeKind::Asset:
        return "asset";
    case TypeKind::Other:
        return "record";
    }
    return "?";
}

namespace {
// A table cell: the pipe would end the cell, a newline the row.
std::string Cell(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += "\\|";
        else if (c == '\n')
            out += ' ';
        else
            out += c;
    }
    return out;
}

void AppendFieldRows(std::string& out, const std::vector<FieldDescription>& fields,
                     const std::string& prefix) {
    for (const FieldDescription& f : fields) {
        std::string aliases;
        // Former names are listed bare, without the record's path. With none, the cell stays
        // empty.
        for (const std::string& a : f.aliases)
            aliases += (aliases.empty() ? "`" : ", `") + a + "`";
        // dump() without an indent stays on one line, as a table row requires. It keeps the quotes
        // of strings, so an empty string shows as a pair of quotes and not as a blank.
        out += "| `" + Cell(prefix + f.name) + "` | " + FieldKindName(f.kind) + " | `" +
               Cell(f.defaultValue.dump()) + "` | " + aliases + " |\n";
        // A record's own fields follow it, named by their path ("Range.Min").
        AppendFieldRows(out, f.fields, prefix + f.name + ".");
    }
}

json FieldsAsJson(const std::vector<FieldDescription>& fields) {
    // Starting from an array makes an empty list come out as [] and not as null.
    json list = json::array();
    for (const FieldDescription& f : fields) {
        json entry = {{"name", f.name},
                      {"kind", FieldKindName(f.kind)},
                      {"default", f.defaultValue},
                      {"aliases", f.aliases}};
        // Nested records stay nested here, unlike the flattened Markdown rows. The key is left out
        // when there are none, so readers must treat it as optional.
        if (!f.fields.empty())
            entry["fields"] = FieldsAsJson(f.fields);
        list.push_back(std::move(entry));
    }
    return list;
}
} // namespace

std::string TypeDescriptionsAsMarkdown(const std::vector<TypeDescription>& types) {
    std::string out;
    for (const TypeDescription& t : types) {
        out += std::string("## ").append(t.name) + "\n\n" + (t.instantiable ? "A " : "An abstract ") +
               TypeKindName(t.kind) + ".";
        if (t.fields.empty()) {
            // Only an instantiable type is said to have no fields; those of the others were never
            // read.
            out += t.instantiable ? " No fields.\n\n" : "\n\n";
            continue;
        }
        // The blank line before the header row separates the table from the sentence above it;
        // without it Markdown may read both as one paragraph.
        out += "\n\n| Field | Kind | Default | Former names |\n|---|---|---|---|\n";
        AppendFieldRows(out, t.fields, "");
        out += "\n";
    }
    return out;
}

json TypeDescriptionsAsJson(const std::vector<TypeDescription>& types) {
    json list = json::array();
    // At this level "fields" is written even when empty, as [].
    for (const TypeDescription& t : types)
        list.push_back({{"name", t.name},
                        {"kind", TypeKindName(t.kind)},
                        {"instantiable", t.instantiable},
                        {"fields", FieldsAsJson(t.fields)}});
    return list;
}

} // namespace engine
