#pragma once

#include "engine/core/ContentOrigin.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class Component;
class SceneObject;
class World;

// Writes changes to a content-built object into the document of a file that holds it, as that file
// writes the object: into its own entry, or, for an object that came with a prefab instance, as the
// instance's override ("Body/Hand#T": {...} or "Body": {"active": false}), so the file keeps only
// what it changes of the prefab. Whatever the change does not touch stays as it was written.
class ContentPatch {
public:
    // One file that can take the object's changes: the file it came from first, then, for an object of
    // a prefab instance, the prefab file that defines it (and so on down nested prefabs).
    struct Target {
        ContentOrigin origin;
        std::string prefab; // the instance's prefab when origin.fromInstance
    };
    // Empty for an object made at run time. Throws ContentError when a file cannot be read.
    static std::vector<Target> TargetsOf(World& world, const SceneObject& object);

    // `document` is the file read as ordered_json, so its keys keep their order; `value` is the field
    // as Field::Save gives it, in content order (ContentWriter::InContentOrder). Throws EngineError when the
    // file has no place for the change (a component added at run time, a path two objects of the prefab
    // share).
    static void SetField(World& world, nlohmann::ordered_json& document, const Target& target,
                         const SceneObject& object, const Component& component, const std::string& field,
                         const nlohmann::ordered_json& value);
    // "active", "layer", "tag", "name", "position", "rotation" or "scale".
    static void SetObjectKey(nlohmann::ordered_json& document, const Target& target, const std::string& key,
                             const nlohmann::ordered_json& value);
};

} // namespace engine
