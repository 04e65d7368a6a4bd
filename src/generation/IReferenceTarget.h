#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// The scene's reference target, as distance-based generation sees it. The framework cannot know the
// game's holder of that target, so the holder (the game's TargetManager) implements this and the
// modifiers find it in the scene.
class IReferenceTarget {
public:
    virtual ~IReferenceTarget() = default;
    virtual const Ref<Transform>& Target() const = 0;

    // The first enabled holder's target in the scene; empty when there is none or it has none.
    static Ref<Transform> Find();
};

} // namespace arcade
