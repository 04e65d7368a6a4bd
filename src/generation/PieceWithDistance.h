#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// A candidate while a level's template is chosen.
struct PieceWithDistance {
    Ref<SceneObject> Template;
    // The candidate's position in the candidate list.
    int Index = 0;
    // How many levels ago the template was last chosen; 0 when never.
    int Distance = 0;
};

} // namespace arcade
