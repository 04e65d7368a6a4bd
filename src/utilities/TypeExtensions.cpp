/*
 * Resolves an inspector-style field path to a field's name, kind and saved value. The path is
 * split at its dots, then walked from the reflected root fields into the JSON saved below them.
 * The overloads for a type first create a default instance and reflect it, then use the same walk.
 * Results hold their own name and JSON value, so they stay valid after that instance is gone.
 */
#include "src/utilities/TypeExtensions.h"

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

#include <charconv>
#include <memory>

namespace arcade {
namespace {

// A step of the walk: the root's reflected fields, or a value saved below them.
struct Node {
    // Set at the root only; null means that `value` is the place to look.
    const Fields* fields = nullptr;
    nlohmann::json value;

    // A known kind decides; below the root no kind is known, so the shape of the JSON does.
    bool IsList(const std::optional<FieldKind>& kind) const {
        return kind ? *kind == FieldKind::List : value.is_array();
    }
};

// Below the root a name can be found only in a JSON object; numbers, strings and arrays yield
// none.
std::optional<FieldDescription> Lookup(const Node& node, const std::string& name) {
    if (node.fields) {
        const Field* field = node.fields->Find(name);
        if (!field)
            return std::nullopt;
        return FieldDescription{std::string(field->name), field->Kind(), field->Save()};
    }
    if (!node.value.is_object() || !node.value.contains(name))
        return std::nullopt;
    return FieldDescription{name, std::nullopt, node.value.at(name)};
}

// "data[3]" -> 3.
std::optional<size_t> ElementIndex(const std::string& element) {
    constexpr std::string_view prefix = "data[";
    // The shortest accepted form has one character between the brackets, hence the prefix plus
    // two.
    if (element.size() < prefix.size() + 2 || element.compare(0, prefix.size(), prefix) != 0 ||
        element.back() != ']')
        return std::nullopt;
    size_t index = 0;
    const char* first = element.data() + prefix.size();
    const char* last = element.data() + element.size() - 1;
    const auto [end, error] = std::from_chars(first, last, index);
    // The whole text between the brackets must be a number that fits: "data[3x]" stops early and
    // is refused, and an index too large for size_t reports an error.
    if (error != std::errc() || end != last)
        return std::nullopt;
    return index;
}

} // namespace

bool TypeExtensions::IsException(std::string_view fieldName) {
    // Only the beginning is compared because the index varies: "data[0]" and "data[12]" both match
    // "data[".
    for (std::string_view entry : PATH_FIELD_NAMES_EXCEPTIONS_SUBSRTINGS)
        if (fieldName.starts_with(entry))
            return true;
    return false;
}

// Empty parts are kept: "a..b" gives "a", "" and "b", and an empty path gives one empty name.
std::vector<std::string> TypeExtensions::SplitPath(const std::string& path) {
    std::vector<std::string> names;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        names.push_back(path.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos)
            return names;
        start = dot + 1;
    }
}

// The loop stops before the last name, so `found` ends as the field holding it. For
// "Waves.Array.data[2].Pos.x", Waves is found at the root, the next round steps into element 2 and
// looks up Pos, and Pos is returned as the holder of x.
std::optional<FieldDescription>
TypeExtensions::GetParentObjectFieldInfoViaPath(const Fields& fields,
                                                const std::vector<std::string>& fieldNames) {
    const size_t count = fieldNames.size();
    Node node{&fields, {}};
    std::optional<FieldKind> nodeKind; // the kind of the field `node` is the value of; none at the root
    std::optional<FieldDescription> found;
    for (size_t i = 0; i + 1 < count; ++i) {
        if (!node.fields && node.IsList(nodeKind)) {
            // The list's element, named by the "data[i]" that follows "Array".
            const std::optional<size_t> index = ElementIndex(fieldNames[i + 1]);
            if (!index || *index >= node.value.size())
                return std::nullopt;
            // The element is copied out before it replaces the list that contains it.
            node.value = nlohmann::json(node.value[*index]);
            nodeKind.reset();
            // Skips "Array" and "data[i]" to reach the name inside the element.
            i += 2;
            if (i >= count)
                return std::nullopt;
        }
        found = Lookup(node, fieldNames[i]);
        if (!found)
            return std::nullopt;
        const bool isList = found->kind ? *found->kind == FieldKind::List : found->value.is_array();
        // At most two names remain, the "Array" and "data[i]" of this list, so the list itself is
        // the holder. "Waves.Array.data[2]" has three names and returns Waves at index 0.
        if (isList && i + 3 >= count)
            return found;
        node = Node{nullptr, found->value};
        nodeKind = found->kind;
    }
    return found;
}

std::optional<FieldDescription> TypeExtensions::GetParentObjectFieldInfoViaPath(const Fields& fields,
                                                                                const std::string& path) {
    return GetParentObjectFieldInfoViaPath(fields, SplitPath(path));
}

std::optional<FieldDescription>
TypeExtensions::GetParentObjectFieldInfoViaPath(const TypeInfo& type,
                                                const std::vector<std::string>& fieldNames) {
    if (!type.create)
        return std::nullopt;
    // The instance is kept until the walk is over, since Lookup calls Save on the fields reflected
    // from it.
    const std::unique_ptr<Object> sample = type.create();
    Fields fields;
    if (auto* component = dynamic_cast<Component*>(sample.get()))
        component->Reflect(fields);
    else if (auto* asset = dynamic_cast<Asset*>(sample.get()))
        asset->Reflect(fields);
    else
        return std::nullopt;
    return GetParentObjectFieldInfoViaPath(fields, fieldNames);
}

std::optional<FieldDescription> TypeExtensions::GetParentObjectFieldInfoViaPath(const TypeInfo& type,
                                                                                const std::string& path) {
    return GetParentObjectFieldInfoViaPath(type, SplitPath(path));
}

} // namespace arcade
