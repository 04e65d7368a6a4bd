#pragma once

#include "engine/render/UiVertex.h"

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

namespace engine {

// The GL side of the interface: one program, one streamed vertex buffer and the glyph atlas texture.
// Lives inside a GlRenderDevice, so it needs the device's context for its whole life.
class GlUiPass {
public:
    GlUiPass();
    ~GlUiPass();
    GlUiPass(const GlUiPass&) = delete;
    GlUiPass& operator=(const GlUiPass&) = delete;

    void Draw(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
              const GlyphAtlasPixels& atlas, glm::ivec2 drawableSize);

private:
    void UploadAtlas(const GlyphAtlasPixels& atlas);

    unsigned program_ = 0, vao_ = 0, buffer_ = 0, atlas_ = 0;
    int viewProjection_ = -1, atlasUnit_ = -1;
    int atlasSize_ = 0;
    uint64_t atlasVersion_ = 0;
};

} // namespace engine
