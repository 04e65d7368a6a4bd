#include "src/utilities/LayerMaskExtensions.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Any shared bit counts, layer 31 included: a signed "greater than zero" test would miss exactly the
// sign bit.
bool LayerMaskExtensions::Contains(uint32_t mask, int layer) {
    return (mask & (1u << (static_cast<uint32_t>(layer) & 31u))) != 0;
}

bool LayerMaskExtensions::Contains(uint32_t mask, const SceneObject& object) {
    return Contains(mask, object.Layer());
}

bool LayerMaskExtensions::Contains(uint32_t mask, const Component& component) {
    return Contains(mask, component.Owner().Layer());
}

bool LayerMaskExtensions::Contains(uint32_t mask, uint32_t other) {
    return (mask & other) != 0;
}

} // namespace arcade
