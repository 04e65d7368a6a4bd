#pragma once

#include "engine/core/ContentReader.h"

#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class World;

// Builds the object trees of one scene or prefab file, detached from any scene. First every object,
// component and nested prefab instance is made; then, with the whole tree in place, the fields are
// read, so a reference may name any object of the file. Nothing receives a handler here.
//
// An object: {"name", "tag", "layer" (name or number), "active", "position", "rotation" (Euler
// degrees), "scale", "components": [{"type": "T", "enabled": true, ...fields}], "children": [...]}.
// A prefab instance: {"prefab": "prefabs/enemy", the object keys above but "components" and "children"
// add to the prefab's, "overrides": {"Body/Hand#T": {...fields}, "Body": {"active": false}}}. An object's
// override may also hold "components" and "children", which add to that object's.
class ContentBuilder {
public:
    // Objects nested deeper than this, counting the trees of nested prefabs, are a content error: the
    // loader, the cloner and the lifecycle all walk trees by recursion.
    static constexpr int kMaxObjectDepth = 200;

    ContentBuilder(World& world, std::string file);

    // {"name": "Game", "objects": [...]}; `sceneName` receives the name (default: the file's name).
    std::vector<std::unique_ptr<SceneObject>> BuildScene(const nlohmann::json& document,
                                                         std::string& sceneName);
    // One object. `onRoot` sees the root as soon as it exists, before anything inside it is read.
    std::unique_ptr<SceneObject> BuildPrefab(const nlohmann::json& document,
                                             const std::function<void(SceneObject&)>& onRoot = {});

private:
    struct PendingFields {
        Component* component;
        const nlohmann::json* value;
        std::string objectPath;
        bool isOverride; // an override has no "type" key
    };

    // `entry` is the value's JSON pointer in the file, which the built objects keep as their origin.
    std::unique_ptr<SceneObject> BuildObject(const nlohmann::json& value, const std::string& parentPath,
                                             const std::string& entry,
                                             const std::function<void(SceneObject&)>& onMade);
    std::unique_ptr<SceneObject> BuildInstance(const nlohmann::json& value, const std::string& parentPath,
                                               const std::string& entry);
    // The instance and everything its prefab gave it are written as that instance's entry.
    void StampInstance(SceneObject& object, const std::string& entry, const std::string& inside);
    // name, tag, layer, active, position, rotation, scale: those present.
    void ApplyObjectKeys(SceneObject& object, const nlohmann::json& value);
    void AddComponents(SceneObject& object, const nlohmann::json& list, const std::string& path);
    void AddChildren(SceneObject& object, const nlohmann::json& list, const std::string& path,
                     const std::string& entry);
    void ApplyOverrides(SceneObject& instance, const nlohmann::json& overrides, const std::string& path,
                        const std::string& prefabPath, const std::string& entry);
    void CheckKeys(const nlohmann::json& value, std::initializer_list<const char*> allowed);
    void ReadPendingFields();
    SceneObject* FindInFile(const std::string& path) const;
    std::string NameOf(const nlohmann::json& value, const std::string& fallback);

    World& world_;
    std::string file_;
    ContentReader reader_;
    bool isPrefab_ = false;
    std::vector<SceneObject*> roots_;
    std::vector<PendingFields> pending_;
    int depth_ = 0; // of the object being built; a root is 1
};

} // namespace engine
