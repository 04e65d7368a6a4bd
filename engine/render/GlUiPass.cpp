/*
 * Draws batches of interface triangles whose pixels are solid, cut from a glyph atlas or shaped as
 * discs, as one float per vertex chooses. Draw asks TextureFor for the atlas texture, then sets
 * the GL state, refills the vertex buffer and issues a single draw call. TextureFor keeps a small
 * cache of textures keyed by atlas id and uploads just what the cached version lacks.
 */
#include "engine/render/GlUiPass.h"

#include "engine/render/GlApi.h"
#include "engine/render/GlProgram.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in float aShade;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
out float vShade;
void main() {
    vUv = aUv;
    vColor = aColor;
    vShade = aShade;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// vShade picks the coverage, with thresholds halfway between whole numbers to absorb interpolation
// error. Near 0 is solid and near 1 reads the atlas. Near 2 is a disc of radius 1 in uv space
// whose edge fades over about one pixel: d = 0.95 with fwidth 0.1 gives 0.5. From 2.5 up it fades
// linearly from the centre, so d = 0.75 gives 0.25. The 1e-4 floor prevents a division by zero
// where d does not change.
constexpr const char* kFragment = R"(
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
in float vShade;
out vec4 fragColor;
void main() {
    float coverage = 1.0;
    if (vShade > 0.5 && vShade < 1.5) {
        coverage = texture(uAtlas, vUv).r;
    } else if (vShade > 1.5) {
        float d = length(vUv);
        coverage = vShade < 2.5 ? clamp((1.0 - d) / max(fwidth(d), 1e-4), 0.0, 1.0) : clamp(1.0 - d, 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// The offset is in bytes into whatever buffer is bound to GL_ARRAY_BUFFER, and the setting is
// stored in the bound vertex array, so both must be bound first.
void Attribute(GLuint index, GLint components, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(sizeof(UiVertex)),
                          reinterpret_cast<void*>(offset));
}

} // namespace

GlUiPass::GlUiPass() {
    program_ = CompileGlProgram(kVertex, kFragment);
    viewProjection_ = glGetUniformLocation(program_, "uViewProjection");
    atlasUnit_ = glGetUniformLocation(program_, "uAtlas");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &buffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    Attribute(0, 3, offsetof(UiVertex, position));
    Attribute(1, 2, offsetof(UiVertex, uv));
    Attribute(2, 4, offsetof(UiVertex, color));
    Attribute(3, 1, offsetof(UiVertex, shade));
    glBindVertexArray(0);
}

GlUiPass::~GlUiPass() {
    for (const AtlasTexture& atlas : atlases_)
        glDeleteTextures(1, &atlas.texture);
    glDeleteBuffers(1, &buffer_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteProgram(program_);
}

unsigned GlUiPass::TextureFor(const GlyphAtlasPixels& atlas) {
    // One byte per pixel is expected, so a 512 atlas needs 262144 bytes; with fewer, the upload
    // would read past the end.
    if (atlas.size <= 0 ||
        atlas.pixels.size() < static_cast<size_t>(atlas.size) * static_cast<size_t>(atlas.size))
        return 0;
    auto it = std::find_if(atlases_.begin(), atlases_.end(),
                           [&](const AtlasTexture& t) { return t.id == atlas.id; });
    if (it == atlases_.end()) {
        if (atlases_.size() >= kMaxAtlases) {
            it = std::min_element(
                atlases_.begin(), atlases_.end(),
                [](const AtlasTexture& a, const AtlasTexture& b) { return a.lastUse < b.lastUse; });
            // The slot is reset before reuse, so its size of 0 matches no valid atlas and forces a
            // full upload below.
            glDeleteTextures(1, &it->texture);
            *it = {};
        } else {
            it = atlases_.emplace(atlases_.end());
        }
        it->id = atlas.id;
        glGenTextures(1, &it->texture);
        glBindTexture(GL_TEXTURE_2D, it->texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A running count rather than a clock: the slot with the lowest value is the one to evict.
    it->lastUse = ++uses_;
    glBindTexture(GL_TEXTURE_2D, it->texture);
    if (it->size == atlas.size && it->version == atlas.version)
        return it->texture;
    // Rows are tightly packed bytes; the default alignment of 4 would skew an atlas whose width is
    // not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (atlas.size != it->size) {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size, atlas.size, 0, GL_RED, GL_UNSIGNED_BYTE,
                     atlas.pixels.data());
    } else {
        // Only the glyphs added since this texture's copy, read out of the whole atlas in place.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, atlas.size);
        // With the row length set to the atlas width, the skips find each rectangle in the full
        // image: at (10, 20) in a 512 atlas, reading starts at byte 20 * 512 + 10 = 10250.
        for (const AtlasChange& c : atlas.UploadsSince(it->version)) {
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, c.at.x);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, c.at.y);
            glTexSubImage2D(GL_TEXTURE_2D, 0, c.at.x, c.at.y, c.size.x, c.size.y, GL_RED, GL_UNSIGNED_BYTE,
                            atlas.pixels.data());
        }
        // Unpack settings belong to the context, so later uploads elsewhere would read from the
        // wrong place if these stayed set.
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    }
    it->size = atlas.size;
    it->version = atlas.version;
    return it->texture;
}

void GlUiPass::Draw(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                    const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip,
                    glm::ivec2 drawableSize) {
    if (vertices.empty() || (clip && clip->Empty()))
        return;
    // TextureFor binds on the active unit, so unit 0 must be selected before it runs.
    glActiveTexture(GL_TEXTURE0);
    const unsigned texture = TextureFor(atlas);
    glViewport(0, 0, drawableSize.x, drawableSize.y);
    glUseProgram(program_);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(atlasUnit_, 0);
    glUniformMatrix4fv(viewProjection_, 1, GL_FALSE, &viewProjection[0][0]);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha uses a source factor of one so that coverage accumulates in the target: 0.5 over 0.5
    // gives 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Interface triangles may be hidden by the scene but write no depth, so they cannot hide each
    // other and draw order decides.
    glDepthMask(GL_FALSE);
    if (depthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    if (clip) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(clip->x, clip->y, clip->width, clip->height);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, buffer_);
    // Replacing the whole store lets the driver hand out fresh memory instead of waiting for an
    // earlier draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(UiVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glBindVertexArray(0);
    // Scissor and depth mask also limit glClear, so leaving either set would spoil a later clear.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
}

} // namespace engine
