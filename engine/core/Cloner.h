#pragma once

#include "engine/core/CloneMap.h"

#include <memory>

namespace engine {

class SceneObject;

// Copies object trees without placing them: the copy is detached, no handler has run on it, and it
// goes into a scene through World::Attach. Used by Instantiate and by content loading for prefabs.
class Cloner {
public:
    // Names, tags, layers, active and enabled flags, local transforms and every reflected field, with
    // references into the original tree moved to the copy. `map` receives original -> copy for every
    // object and component when given.
    static std::unique_ptr<SceneObject> CloneDetached(const SceneObject& original, CloneMap* map = nullptr);

    // Appends a detached tree as the last child of a detached object (content loading builds that way).
    static void AppendChild(SceneObject& parent, std::unique_ptr<SceneObject> child);
};

} // namespace engine
