#pragma once

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

#include <vector>

namespace arcade {

class SceneExtensions {
public:
    // Every object of the scene, active or not, each once: the roots in scene order first, then below
    // each root, in the same order, its descendants depth-first.
    static std::vector<SceneObject*> GetAllGameObjects(const Scene& scene);
    // Appends to the caller's list instead.
    static void GetAllGameObjects(const Scene& scene, std::vector<SceneObject*>& out);

    // The first T on a root or below it, roots in scene order.
    template <class T> static T* FindObjectOfType(const Scene& scene, bool includeInactive = false) {
        for (SceneObject* root : scene.RootObjects())
            if (T* found = root->GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
};

} // namespace arcade
