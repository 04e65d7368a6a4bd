/*
 * Ties a scene to its World and lists its root objects as raw pointers.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

namespace engine {

Scene::Scene(World& world, std::string name, std::string path)
    : world_(world), name_(std::move(name)), path_(std::move(path)) {}

Scene::~Scene() = default;

std::vector<SceneObject*> Scene::RootObjects() const {
    std::vector<SceneObject*> roots;
    roots.reserve(roots_.size());
    // Roots marked for destruction can still sit in roots_, so they are skipped.
    for (const auto& r : roots_)
        if (!r->IsMarkedForDestruction())
            roots.push_back(r.get());
    return roots;
}

} // namespace engine
