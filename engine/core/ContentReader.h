#pragma once

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeName.h"
#include "engine/core/TypeRegistry.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

// What a reference field accepts, so that one resolver serves every Ref<T>.
struct RefQuery {
    std::string (*typeName)();
    bool (*accepts)(Object& target);
    // The first component of the wanted type on an object; nullptr when T is an object type.
    Object* (*pick)(SceneObject& owner);

    template <class T> static RefQuery For() {
        RefQuery q;
        q.typeName = [] {
            if constexpr (std::is_base_of_v<Component, T> || std::is_base_of_v<Asset, T>)
                return TypeRegistry::Of<T>().name;
            else if constexpr (std::is_base_of_v<SceneObject, T>)
                return std::string("SceneObject");
            else
                return DemangledTypeName(typeid(T));
        };
        q.accepts = [](Object& target) {
            if constexpr (std::is_same_v<T, Object>)
                return true;
            else
                return dynamic_cast<T*>(&target) != nullptr;
        };
        if constexpr (std::is_base_of_v<SceneObject, T> || std::is_same_v<T, Object>) {
            q.pick = nullptr;
        } else {
            q.pick = [](SceneObject& owner) -> Object* {
                for (const auto& c : owner.Components())
                    if (dynamic_cast<T*>(c.get()))
                        return c.get();
                return nullptr;
            };
        }
        return q;
    }
};

// The state of one load: which file and object are being read, which field (for error messages), and
// how references inside the file and to other content files resolve.
class ContentReader {
public:
    // Resolves "A/B" (without "#Type") to an object of the file being loaded, or nullptr.
    using ObjectFinder = std::function<SceneObject*(const std::string& path)>;

    explicit ContentReader(std::string file, World* world = nullptr);

    const std::string& File() const { return file_; }
    const std::string& ObjectPath() const { return objectPath_; }
    void SetObjectPath(std::string path) { objectPath_ = std::move(path); }
    // "Skin.Colors[2].r": the field being read, from its top-level name down.
    std::string FieldPath() const;

    // Added to every problem while set, e.g. "in component ArcherBehaviour".
    void SetDetail(std::string detail) { detail_ = std::move(detail); }

    // Files that have no objects (assets, saved records) leave this empty: a {"ref"} is then an error.
    void SetObjectFinder(ObjectFinder finder) { finder_ = std::move(finder); }

    [[noreturn]] void Fail(const std::string& problem) const;
    // Logs a warning placed as Fail places an error: the file, the object, the field being read.
    void Warn(const std::string& problem) const;
    // Throws unless `value` has the type; `expected` completes "expected ...".
    void Expect(bool ok, const nlohmann::json& value, const char* expected) const;

    // Pushes a field segment for error messages while it lives.
    class Scope {
    public:
        Scope(ContentReader& reader, std::string segment);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ContentReader& reader_;
    };
    // Appending, not "literal" + string: GCC 12 reports a false -Wrestrict for that at -O3.
    Scope EnterField(std::string_view name) { return Scope(*this, std::string(".").append(name)); }
    Scope EnterIndex(size_t index) {
        return Scope(*this, std::string("[").append(std::to_string(index)) + "]");
    }
    Scope EnterKey(const std::string& key) { return Scope(*this, std::string("[").append(key) + "]"); }

    // null, {"ref": "A/B#Type"} or {"asset": "path#Type"}; null gives nullptr. Anything that does not
    // resolve to something the query accepts throws ContentError.
    Object* ResolveReference(const nlohmann::json& value, const RefQuery& query);
    // Like ResolveReference for an asset, keeping the asset alive.
    std::shared_ptr<Asset> ResolveSharedAsset(const nlohmann::json& value, const RefQuery& query);

    World& GetWorld() const;

private:
    Object* PickTarget(Object& found, const std::string& componentType, const RefQuery& query,
                       const std::string& written);

    std::string file_;
    std::string objectPath_;
    std::string detail_;
    std::vector<std::string> fieldSegments_;
    ObjectFinder finder_;
    World* world_;
};

// How a target is written in content: {"ref": "Path#Type"} inside a scene, {"asset": "path"} for a
// content file, null for nothing. A runtime asset has no path and cannot be written.
nlohmann::json ReferenceToJson(const Object* target);

// The registered type of an object (components know theirs; assets are looked up), or nullptr.
const TypeInfo* FindTypeInfo(const Object& object);
// The registered name of an object's type ("SkinAsset"), the compiler's name when it has none.
std::string RegisteredTypeName(const Object& object);

// Splits "A/B#Type" into "A/B" and "Type" (empty when there is no '#').
std::pair<std::string, std::string> SplitTypeSuffix(const std::string& written);

} // namespace engine
