/*
 * Copies an object tree in two passes over one shared CloneMap. The first walks parent before
 * children, building each object and component and listing the component pairs; the second goes
 * through that list and copies reflected fields, remapping references. The result belongs to the
 * caller.
 */
#include "engine/core/Cloner.h"

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

#include <utility>
#include <vector>

namespace engine {

namespace {
using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;
}

// The structure first, so that every reference into the tree has its counterpart when fields copy.
static std::unique_ptr<SceneObject> CopyStructure(const SceneObject& original, CloneMap& map,
                                                  ComponentPairs& pairs) {
    auto clone = std::make_unique<SceneObject>(original.Name());
    clone->SetTag(original.Tag());
    clone->SetLayer(original.Layer());
    clone->SetActive(original.ActiveSelf()); // detached: only the flag changes
    clone->SetOrigin(original.SharedOrigin());
    map.Add(original, *clone);
    const auto& components = original.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        const Component& from = *components[i];
        // A new object already has its Transform, so a Transform in slot 0 is paired with that
        // one; adding it would give the copy two.
        Component& to =
            i == 0 && from.Type().type == typeid(Transform) ? static_cast<Component&>(clone->GetTransform())
                                                            : clone->AddComponent(from.Type());
        to.SetEnabled(from.Enabled());
        map.Add(from, to);
        pairs.emplace_back(&from, &to);
    }
    for (const auto& child : original.Children())
        Cloner::AppendChild(*clone, CopyStructure(*child, map, pairs));
    return clone;
}

std::unique_ptr<SceneObject> Cloner::CloneDetached(const SceneObject& original, CloneMap* mapOut) {
    CloneMap localMap;
    // A caller's map is not cleared, so entries already in it also redirect references.
    CloneMap& map = mapOut ? *mapOut : localMap;
    ComponentPairs pairs;
    std::unique_ptr<SceneObject> clone = CopyStructure(original, map, pairs);
    for (const auto& [from, to] : pairs)
        FieldsOf(*from).CopyTo(FieldsOf(*to), map);
    return clone;
}

void Cloner::AppendChild(SceneObject& parent, std::unique_ptr<SceneObject> child) {
    child->SetSceneRecursive(parent.scene_);
    // The index is the current child count, so with two children the new one lands at index 2 and
    // sibling order is kept.
    parent.AttachChild(std::move(child), parent.children_.size());
}

} // namespace engine
