#pragma once

#include <atomic>
#include <cstdint>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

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

// A rectangle of an atlas that changed, in texels from its top-left, and the version it made.
struct AtlasChange {
    uint64_t version = 0;
    glm::ivec2 at{0};
    glm::ivec2 size{0};
};

// The glyph atlas the interface's text samples: one coverage byte per texel, `size` texels square.
// A device keeps one texture per `id`, so atlases drawn in turn (the interface's font, the developer
// tools' font) are not uploaded again each time they alternate; it uploads one again when its
// `version` changes: only the rectangles changed since the version it holds, when `changes` still
// reaches back to it, else the whole atlas.
struct GlyphAtlasPixels {
    int size = 0;
    std::span<const uint8_t> pixels;
    uint64_t version = 0;
    uint64_t id = 0;
    std::span<const AtlasChange> changes; // in version order, each one version after the one before

    // The changes that take a copy at `held` to `version`, or false when the copy must be whole again.
    bool ChangesSince(uint64_t held, std::span<const AtlasChange>& out) const {
        if (held == version) {
            out = {};
            return true;
        }
        if (held == 0 || held > version || changes.empty() || changes.front().version > held + 1 ||
            changes.back().version != version)
            return false;
        const size_t first = static_cast<size_t>(held + 1 - changes.front().version);
        out = changes.subspan(first);
        return true;
    }

    // What a copy at `held` uploads to reach `version`: the changed rectangles (as one bounding
    // rectangle when there are many), or the whole atlas.
    std::vector<AtlasChange> UploadsSince(uint64_t held) const {
        std::span<const AtlasChange> changed;
        if (!ChangesSince(held, changed))
            return {AtlasChange{version, glm::ivec2(0), glm::ivec2(size)}};
        constexpr size_t kSeparateUploads = 256;
        if (changed.size() <= kSeparateUploads)
            return {changed.begin(), changed.end()};
        glm::ivec2 low(size), high(0);
        for (const AtlasChange& c : changed) {
            low = glm::min(low, c.at);
            high = glm::max(high, c.at + c.size);
        }
        return {AtlasChange{version, low, high - low}};
    }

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
