#pragma once

#include "engine/render/UiVertex.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <span>
#include <vector>

namespace engine {

// The GL side of the interface: one program, one streamed vertex buffer and a texture for each glyph
// atlas it is given, so that atlases drawn in turn stay on the GPU. Lives inside a GlRenderDevice, so
// it needs the device's context for its whole life.
class GlUiPass {
public:
    GlUiPass();
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    void Draw(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
              const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip, glm::ivec2 drawableSize);

    // Atlases kept at once; the one used longest ago gives its texture up first. Atlases come and go
    // with fonts and tool contexts, so the textures must not pile up.
    static constexpr size_t kMaxAtlases = 8;

private:
    struct AtlasTexture {
        uint64_t id = 0;
        unsigned texture = 0;
        int size = 0;
        uint64_t version = 0;
        uint64_t lastUse = 0;
    };

    // The texture holding `atlas`, uploaded when new or changed; 0 for an atlas without pixels.
    unsigned TextureFor(const GlyphAtlasPixels& atlas);

    unsigned program_ = 0, vao_ = 0, buffer_ = 0;
    int viewProjection_ = -1, atlasUnit_ = -1;
    std::vector<AtlasTexture> atlases_;
    uint64_t uses_ = 0;
};

} // namespace engine
