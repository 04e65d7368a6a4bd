#pragma once

#include <atomic>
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
// A device keeps one texture per `id`, so atlases drawn in turn (the interface's font, the developer
// tools' font) are not uploaded again each time they alternate; it uploads one again when its
// `version` changes.
struct GlyphAtlasPixels {
    int size = 0;
    std::span<const uint8_t> pixels;
    uint64_t version = 0;
    uint64_t id = 0;

    // Unique in the process; never 0.
    static uint64_t NewId() {
        static std::atomic<uint64_t> last{0};
        return ++last;
    }
};

// A rectangle of the drawable in whole pixels, origin bottom-left, outside which a draw changes nothing.
struct UiClipRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool Empty() const { return width <= 0 || height <= 0; }
    bool operator==(const UiClipRect&) const = default;
};

} // namespace engine
