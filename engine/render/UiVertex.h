#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>

namespace engine {

// How a vertex of the interface is coloured: flat, by the glyph atlas's coverage, or as a disc whose
// uv runs -1..1 across the quad.
enum class UiShade : int { Solid = 0, Glyph = 1, Disc = 2, SoftDisc = 3 };

struct UiVertex {
    glm::vec3 position{0.f}; // world space
    glm::vec2 uv{0.f};
    glm::vec4 color{1.f};
    float shade = 0.f;
};

// The glyph atlas the interface's text samples: one coverage byte per texel, `size` texels square.
// A device uploads it again when `version` changes.
struct GlyphAtlasPixels {
    int size = 0;
    std::span<const uint8_t> pixels;
    uint64_t version = 0;
};

} // namespace engine
