#pragma once

#include "src/ArcadeNamespace.h"

#include <cstdint>

namespace engine {
class Component;
class SceneObject;
} // namespace engine

namespace arcade {

// Layer membership in a 32-bit layer mask. The mask is unsigned so that a layer index and a second
// mask stay distinct overloads.
class LayerMaskExtensions {
public:
    // The layer index is taken modulo 32.
    static bool Contains(uint32_t mask, int layer);
    static bool Contains(uint32_t mask, const SceneObject& object);
    static bool Contains(uint32_t mask, const Component& component);
    // Whether the two masks share a layer.
    static bool Contains(uint32_t mask, uint32_t other);
};

} // namespace arcade
