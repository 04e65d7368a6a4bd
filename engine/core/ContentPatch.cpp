/*
 * Writes a change to a content-built object back into the JSON document that object came from.
 * TargetsOf lists the places that can hold the change, from the object's own file inward through
 * nested prefabs; SetObjectKey and SetField then edit the document for one chosen target. The
 * edits happen in memory, and the documents are ordered_json so that untouched keys keep their
 * order. Origins are looked up afresh in the document, and an entry or prefab that can no longer
 * be found raises an EngineError.
 */
#include "engine/core/ContentPatch.h"

#include "engine/core/Assets.h"
#include "engine/core/Component.h"
#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Returns a reference into the document, so writing through it edits the document. The check comes
// first because operator[] with a pointer would create a missing entry instead of failing; the
// entry "" gives the whole document.
ordered_json& EntryOf(ordered_json& document, const ContentOrigin& origin) {
    const ordered_json::json_pointer pointer(origin.entry);
    if (!document.contains(pointer))
        throw EngineError("The file '" + origin.file + "' has no entry at " + origin.entry +
                          " any more (was it edited since it was loaded?).");
    return document[pointer];
}

// Which of the object's components of this type `component` is: 0 for the first.
size_t OccurrenceOf(const SceneObject& object, const Component& component) {
    // Compares addresses, and counts the components of the same type that come before: in a list
    // T, U, T the last one is number 1.
    size_t index = 0;
    for (const auto& c : object.Components()) {
        if (c.get() == &component)
            return index;
        if (c->TypeName() == component.TypeName())
            ++index;
    }
    throw EngineError("The component is not on the object.");
}

size_t CountOf(const SceneObject& object, const std::string& typeName) {
    size_t count = 0;
    for (const auto& c : object.Components())
        count += c->TypeName() == typeName;
    return count;
}

// The `occurrence`-th entry of that type in a "components" list; nullptr when there are fewer.
ordered_json* ComponentEntry(ordered_json& holder, const std::string& typeName, size_t occurrence) {
    auto list = holder.find("components");
    if (list == holder.end() || !list->is_array())
        return nullptr;
    // The count goes down only on entries whose type matches, because && stops before occurrence--
    // on the others. Occurrence 1 therefore skips the first match and returns the second.
    for (ordered_json& entry : *list)
        if (entry.is_object() && entry.value("type", std::string()) == typeName && occurrence-- == 0)
            return &entry;
    return nullptr;
}

std::string Describe(const SceneObject& object) {
    return "'" + object.Name() + "'";
}

// The object keys content writes a transform's fields under: its Position field is "position".
constexpr const char* kTransformKeys[] = {"position", "rotation", "scale"};

// Lengths are compared first, since std::equal reads b up to a's length. The casts are needed
// because tolower is undefined for negative char values.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// Sets the field, writing it where its former name stood when the entry still uses that name (the
// loader refuses both names at once).
void WriteField(ordered_json& holder, const std::string& field, std::string_view alias,
                const ordered_json& value) {
    if (!alias.empty() && holder.is_object() && holder.contains(std::string(alias))) {
        // A key cannot be renamed in place, so the object is rebuilt in order with the new name in
        // the old one's position. Adding the field beside its alias would leave both names in the
        // entry.
        ordered_json renamed = ordered_json::object();
        for (auto& [key, item] : holder.items())
            renamed[key == alias ? field : key] = key == alias ? value : item;
        holder = std::move(renamed);
        return;
    }
    // A field not yet in the entry goes to its end. A holder just created by operator[] is null
    // and becomes an object here.
    holder[field] = value;
}

} // namespace

// For an object "Body" inside an instance in a level, the first target is the level's override and
// the next is the prefab file's own entry. An object without an origin gives an empty list, and a
// link that cannot be followed ends the list with the targets found so far.
std::vector<ContentPatch::Target> ContentPatch::TargetsOf(World& world, const SceneObject& object) {
    std::vector<Target> targets;
    if (!object.Origin())
        return targets;
    ContentOrigin origin = *object.Origin();
    // Nested prefabs form a chain; its length is bounded by the loader's nesting limit.
    for (int guard = 0; guard < 256; ++guard) {
        Target target{origin, {}};
        // An object written directly in its file is the end of the chain, as no prefab lies behind
        // it.
        if (!origin.fromInstance) {
            targets.push_back(std::move(target));
            break;
        }
        std::optional<json> document = Assets::Of(world).ReadDocument(origin.file);
        if (!document)
            break;
        const json::json_pointer pointer(origin.entry);
        if (!document->contains(pointer) || !(*document)[pointer].contains("prefab"))
            break;
        target.prefab = (*document)[pointer]["prefab"].get<std::string>();
        targets.push_back(target);
        const SceneObject* prefab = Assets::Of(world).Prefab(target.prefab);
        if (!prefab)
            break;
        // Finds the same object within the prefab; its origin says where the prefab's file writes
        // it, which may again be an instance.
        const SceneObject* inside = origin.inside.empty() ? prefab : prefab->Find(origin.inside);
        if (!inside || !inside->Origin())
            break;
        origin = *inside->Origin();
    }
    return targets;
}

void ContentPatch::SetObjectKey(ordered_json& document, const Target& target, const std::string& key,
                                const ordered_json& value) {
    ordered_json& entry = EntryOf(document, target.origin);
    // An object's own entry and an instance's root both take the key directly on the entry.
    if (!target.origin.fromInstance || target.origin.inside.empty()) {
        entry[key] = value;
        return;
    }
    // operator[] creates "overrides" and the path's object when missing. The path is a plain key
    // here, not a pointer, so "Body/Hand" stays unescaped.
    entry["overrides"][target.origin.inside][key] = value;
}

void ContentPatch::SetField(World& world, ordered_json& document, const Target& target,
                            const SceneObject& object, const Component& component, const std::string& field,
                            const ordered_json& value) {
    const std::string typeName = component.TypeName();
    // A transform's Position, Rotation and Scale are written as object keys, so these go through
    // SetObjectKey in lower case. Other Transform fields carry on below like those of any
    // component.
    if (dynamic_cast<const Transform*>(&component) && &component == &object.GetTransform()) {
        for (const char* key : kTransformKeys)
            if (SameIgnoringCase(field, key)) {
                SetObjectKey(document, target, key, value);
                return;
            }
    }
    ordered_json& entry = EntryOf(document, target.origin);
    const size_t occurrence = OccurrenceOf(object, component);
    // FieldsOf takes a non-const component, hence the cast; the fields serve here just to look up
    // the alias.
    const Fields fields = FieldsOf(const_cast<Component&>(component));
    const Field* reflected = fields.Find(field);
    const std::string_view alias = reflected ? reflected->alias : std::string_view();
    if (!target.origin.fromInstance) {
        // The loader adds components in list order, so the n-th component of a type on the object
        // matches the n-th entry of that type.
        ordered_json* written = ComponentEntry(entry, typeName, occurrence);
        if (!written)
            throw EngineError("The " + typeName + " of " + Describe(object) + " was added at run time: '" +
                              target.origin.file + "' has no entry for it.");
        WriteField(*written, field, alias, value);
        return;
    }
    // What the prefab gives the object, then what the instance adds to it.
    const SceneObject* prefab = Assets::Of(world).Prefab(target.prefab);
    if (!prefab)
        throw EngineError("There is no prefab file '" + target.prefab + "' any more.");
    const SceneObject* inPrefab = target.origin.inside.empty() ? prefab : prefab->Find(target.origin.inside);
    if (!inPrefab)
        throw EngineError("The prefab '" + target.prefab + "' has no object '" + target.origin.inside +
                          "' any more.");
    if (!target.origin.inside.empty()) {
        // The override names the object by its path, which must lead to this object and no other.
        const SceneObject* instance = &object;
        // One step up per segment leads to the instance's root: "Body/Hand" has one slash, so two
        // steps.
        const auto levels = std::count(target.origin.inside.begin(), target.origin.inside.end(), '/') + 1;
        for (long i = 0; i < levels && instance; ++i)
            instance = instance->Parent();
        // Find returns a single object for a path. If that is a sibling with the same name, the
        // override would be applied to it on the next load, so the save is refused.
        if (instance && instance->Find(target.origin.inside) != &object)
            throw EngineError(Describe(object) + " shares its path '" + target.origin.inside +
                              "' with another object of the prefab '" + target.prefab +
                              "': rename one of them to save an override of it.");
    }
    // The clone brings the prefab's components first and the instance's additions follow. With two
    // from the prefab, occurrences 0 and 1 are the prefab's, and occurrence 2 is the first added
    // entry.
    const size_t fromPrefab = CountOf(*inPrefab, typeName);
    if (occurrence < fromPrefab) {
        // The loader applies an override to the first component of the named type, so a later one
        // has no key that reaches it.
        if (occurrence > 0)
            throw EngineError("An override can only name the first " + typeName + " of " + Describe(object) +
                              "; save this one to the prefab '" + target.prefab + "' instead.");
        ordered_json& overrides = entry["overrides"];
        std::string key =
            (target.origin.inside.empty() ? std::string(".") : target.origin.inside) + "#" + typeName;
        // ".#T" and "#T" both name the root's component. A "#T" already in the file is used again,
        // so that one component does not end up with two overrides.
        if (target.origin.inside.empty() && overrides.contains("#" + typeName))
            key = "#" + typeName;
        WriteField(overrides[key], field, alias, value);
        return;
    }
    ordered_json& holder = target.origin.inside.empty() ? entry : entry["overrides"][target.origin.inside];
    // Subtracting the prefab's share gives the position among the instance's own entries:
    // occurrence 2 with two from the prefab looks for entry 0.
    ordered_json* written = ComponentEntry(holder, typeName, occurrence - fromPrefab);
    if (!written)
        throw EngineError("The " + typeName + " of " + Describe(object) + " was added at run time: '" +
                          target.origin.file + "' has no entry for it.");
    WriteField(*written, field, alias, value);
}

} // namespace engine
