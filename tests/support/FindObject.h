#pragma once

#include "engine/core/Errors.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

#include <string>

namespace volleytest {

// The object at "Root/Child/..." (or the root itself) in any loaded scene; MissingKeyError when none.
inline engine::SceneObject& FindObject(const engine::World& world, const std::string& path) {
    for (engine::Scene* scene : world.Scenes())
        for (const auto& root : scene->Roots()) {
            if (root->Name() == path)
                return *root;
            if (path.rfind(root->Name() + "/", 0) == 0)
                if (engine::SceneObject* found = root->Find(path.substr(root->Name().size() + 1)))
                    return *found;
        }
    throw engine::MissingKeyError(path);
}

} // namespace volleytest
