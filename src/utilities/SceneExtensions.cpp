/*
 * Flattens a scene's object trees into one list; the returning overload fills a fresh list through
 * the appending one.
 */
#include "src/utilities/SceneExtensions.h"

#include "src/ArcadeNamespace.h"

namespace arcade {

std::vector<SceneObject*> SceneExtensions::GetAllGameObjects(const Scene& scene) {
    std::vector<SceneObject*> out;
    GetAllGameObjects(scene, out);
    return out;
}

void SceneExtensions::GetAllGameObjects(const Scene& scene, std::vector<SceneObject*>& out) {
    const std::vector<SceneObject*> roots = scene.RootObjects();
    // Existing entries of the caller's list stay in front.
    out.insert(out.end(), roots.begin(), roots.end());
    for (SceneObject* root : roots)
        root->Walk([&](SceneObject& o) {
            // The roots were added above, so a root met again in its own walk is skipped to keep
            // it from appearing twice.
            if (&o != root)
                out.push_back(&o);
        });
}

} // namespace arcade
