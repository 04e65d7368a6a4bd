#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

namespace volley {

// Marks the root of a level template, so the level controller can find it in the built level.
class LevelBehaviour : public Component {};

} // namespace volley
