#pragma once

#include "engine/core/EnumNames.h"
#include "src/Namespace.h"

#include <cstdint>

namespace volley {

// The collider each half of a cut gets.
enum class ColliderType : int32_t {
    none = 0,
    meshCollider = 1,
    boxCollider = 2,
};
ENGINE_ENUM_NAMES(ColliderType, "none", "meshCollider", "boxCollider");

} // namespace volley
