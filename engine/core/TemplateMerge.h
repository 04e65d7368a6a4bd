#pragma once

#include <memory>

namespace engine {

class SceneObject;

// Puts a freshly built template tree into the place of a kept one, as a reload of its file does:
// afterwards `kept` holds what `fresh` was built as, and `fresh` is left to be thrown away. An object
// whose children have the names they had keeps them, and one whose components have the types they
// had keeps them with the new fields; elsewhere the new objects and components move in. References
// anywhere in the tree to something kept point at the kept one, so references from outside into the
// template (a prefab's root component named by "prefab#Type") stay good wherever the file still has
// what they name. Both trees must be detached templates: no handler runs.
class TemplateMerge {
public:
    static void Merge(SceneObject& kept, std::unique_ptr<SceneObject> fresh);

private:
    struct Plan;
    static void MergeNode(SceneObject& kept, SceneObject& fresh, Plan& plan);
};

} // namespace engine
