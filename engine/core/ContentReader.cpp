/*
 * Turns the reference values of content JSON into live objects, components and assets, and writes
 * such targets back as JSON. A reference has its shape checked and its text read, is looked up
 * through the object finder or Assets, and must then satisfy the caller's query. Problems found
 * here meet in Fail, which builds its message from the reader's file, object path, field segments
 * and detail, so whoever descends into a value must keep those current.
 */
#include "engine/core/ContentReader.h"

#include "engine/core/Assets.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

using nlohmann::json;

namespace {
const char* JsonTypeName(const json& value) {
    // Integers are tested first because is_number is true for them as well: 3 is "an integer", 3.5
    // "a number".
    if (value.is_number_integer())
        return "an integer";
    if (value.is_number())
        return "a number";
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}
} // namespace

const TypeInfo* FindTypeInfo(const Object& object) {
    if (auto* component = dynamic_cast<const Component*>(&object))
        return &component->Type();
    // The exact dynamic type is compared, so an asset class that merely derives from a registered
    // one finds nothing.
    const std::type_index type(typeid(object));
    for (const TypeInfo* info : TypeRegistry::All())
        if (info->type == type)
            return info;
    return nullptr;
}

std::string RegisteredTypeName(const Object& object) {
    const TypeInfo* info = FindTypeInfo(object);
    return info ? info->name : object.TypeName();
}

std::pair<std::string, std::string> SplitTypeSuffix(const std::string& written) {
    // The last '#' splits: "A#B#T" gives "A#B" and "T". A trailing '#', as in "A/B#", gives an
    // empty type, which PickTarget treats as no suffix.
    const size_t hash = written.rfind('#');
    if (hash == std::string::npos)
        return {written, {}};
    return {written.substr(0, hash), written.substr(hash + 1)};
}

ContentReader::ContentReader(std::string file, World* world) : file_(std::move(file)), world_(world) {}

ContentReader::Scope::Scope(ContentReader& reader, std::string segment) : reader_(reader) {
    reader_.fieldSegments_.push_back(std::move(segment));
}

// Takes off the last segment, whichever scope pushed it, so scopes have to end in the reverse
// order of their creation. An error thrown by Fail has its path built before unwinding gets here.
ContentReader::Scope::~Scope() {
    reader_.fieldSegments_.pop_back();
}

std::string ContentReader::FieldPath() const {
    std::string path;
    for (const std::string& s : fieldSegments_)
        path += s;
    // ".Skin", ".Colors" and "[2]" join to ".Skin.Colors[2]" and lose the leading dot; a path that
    // starts with an index has none to lose.
    return !path.empty() && path[0] == '.' ? path.substr(1) : path;
}

void ContentReader::Fail(const std::string& problem) const {
    throw ContentError(file_, objectPath_, FieldPath(),
                       detail_.empty() ? problem : problem + " (" + detail_ + ")");
}

void ContentReader::Warn(const std::string& problem) const {
    // The error is built for its text and not thrown. Its first 13 characters are overwritten
    // unseen, so what() has to begin with "content error".
    std::string text = ContentError(file_, objectPath_, FieldPath(),
                                    detail_.empty() ? problem : problem + " (" + detail_ + ")")
                           .what();
    // The same place and wording as an error, under its own heading.
    text.replace(0, std::string_view("content error").size(), "content warning");
    Log::Warning(text);
}

void ContentReader::Expect(bool ok, const json& value, const char* expected) const {
    if (!ok)
        Fail(std::string("expected ") + expected + ", got " + JsonTypeName(value));
}

World& ContentReader::GetWorld() const {
    // A reader made without a world asks for the current one on each call, so the answer follows
    // the world in force at that moment.
    return world_ ? *world_ : World::Current();
}

Object* ContentReader::ResolveReference(const json& value, const RefQuery& query) {
    if (value.is_null())
        return nullptr;
    // Asking for exactly one key refuses an object that holds both "ref" and "asset", or one of
    // them beside anything else.
    const bool isRef = value.is_object() && value.size() == 1 && value.contains("ref");
    const bool isAsset = value.is_object() && value.size() == 1 && value.contains("asset");
    Expect(isRef || isAsset, value, "null, {\"ref\": \"Path\"} or {\"asset\": \"path\"}");
    const json& text = isRef ? value["ref"] : value["asset"];
    Expect(text.is_string(), text, "a path string");
    const std::string written = text.get<std::string>();
    const auto [path, componentType] = SplitTypeSuffix(written);
    if (isRef) {
        if (!finder_)
            Fail("{\"ref\": \"" + written +
                 "\"} names an object of the same file, and this file has no objects");
        // Text such as "#T" leaves an empty path, which is reported as naming no object without
        // asking the finder.
        SceneObject* found = path.empty() ? nullptr : finder_(path);
        if (!found)
            Fail("reference '" + written + "' names no object in this file");
        return PickTarget(*found, componentType, query, written);
    }
    // Assets gets the path without its '#Type', which PickTarget applies to the result. The result
    // is dereferenced at once, so a miss has to arrive as an exception, not as null.
    Object* found = Assets::Of(GetWorld()).ResolveContent(path, *this);
    return PickTarget(*found, componentType, query, written);
}

// Unlike ResolveReference, this does not split the text at '#': it goes to Assets whole, and the
// asset found must itself satisfy the query.
std::shared_ptr<Asset> ContentReader::ResolveSharedAsset(const json& value, const RefQuery& query) {
    if (value.is_null())
        return nullptr;
    const bool isAsset = value.is_object() && value.size() == 1 && value.contains("asset");
    Expect(isAsset, value, "null or {\"asset\": \"path\"}");
    const json& text = value["asset"];
    Expect(text.is_string(), text, "a path string");
    const std::string written = text.get<std::string>();
    std::shared_ptr<Asset> asset = Assets::Of(GetWorld()).ResolveSharedAsset(written, *this);
    if (!query.accepts(*asset))
        Fail("'" + written + "' is a " + RegisteredTypeName(*asset) + ", not a " + query.typeName());
    return asset;
}

// Narrows what was found to what the query accepts. Anything but a scene object must match as it
// is; on a scene object a written '#Type' decides, then the object itself, then its first
// component of the wanted type.
Object* ContentReader::PickTarget(Object& found, const std::string& componentType, const RefQuery& query,
                                  const std::string& written) {
    auto* object = dynamic_cast<SceneObject*>(&found);
    if (!object) {
        if (!componentType.empty())
            Fail("'" + written + "': '#" + componentType + "' names a component, and an asset has none");
        if (!query.accepts(found))
            Fail("'" + written + "' is a " + RegisteredTypeName(found) + ", not a " + query.typeName());
        return &found;
    }
    if (!componentType.empty()) {
        for (const auto& c : object->Components())
            if (c->TypeName() == componentType) {
                // The first component with the written name settles it: if the query refuses that
                // one, later components are not tried.
                if (!query.accepts(*c))
                    Fail("'" + written + "' is a " + componentType + ", not a " + query.typeName());
                return c.get();
            }
        Fail("reference '" + written + "': the object has no " + componentType + " component");
    }
    // A query for Object accepts everything, so it gets the scene object here and never one of its
    // components.
    if (query.accepts(*object))
        return object;
    // Queries for object types have no pick function and go straight to the failure.
    if (query.pick)
        if (Object* component = query.pick(*object))
            return component;
    Fail("reference '" + written + "': the object has no component of type " + query.typeName());
}

// The inverse of ResolveReference: a null target becomes JSON null, and a component is written as
// its owner's path plus its type, such as "Body/Hand#T".
json ReferenceToJson(const Object* target) {
    if (!target)
        return nullptr;
    if (auto* asset = dynamic_cast<const Asset*>(target)) {
        if (asset->Path().empty())
            throw EngineError("The asset '" + asset->Name() +
                              "' was made at run time and has no content path to save.");
        return json{{"asset", asset->Path()}};
    }
    const SceneObject* object = dynamic_cast<const SceneObject*>(target);
    std::string suffix;
    if (auto* component = dynamic_cast<const Component*>(target)) {
        object = &component->Owner();
        suffix = std::string("#").append(component->TypeName());
    }
    if (!object)
        throw EngineError("Only objects, components and assets can be saved as references.");
    // An object with a parent is always written as a "ref". One without may be the root of a
    // prefab, which is written by its content path if the current world's Assets know it; with no
    // current world it is a "ref" too.
    if (!object->Parent())
        if (World* world = World::CurrentOrNull())
            if (const std::string* prefab = Assets::Of(*world).PrefabPathOf(*object))
                return json{{"asset", *prefab + suffix}};
    return json{{"ref", object->Path() + suffix}};
}

} // namespace engine
