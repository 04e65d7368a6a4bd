/*
 * Tallies frames, passes, draws and uploaded glyph texels, then hands each call to the wrapped
 * device unchanged. Empty draws are forwarded but add nothing to the counts. Atlas uploads are
 * worked out here rather than asked of the device, by remembering the last version seen of each
 * atlas. That memory outlives ResetStats, so an atlas already counted is not counted again until
 * it changes.
 */
#include "engine/render/CountingRenderDevice.h"

#include "engine/render/NullRenderDevice.h"

namespace engine {

// A null device becomes a NullRenderDevice, so the other methods can use device_ without a check.
CountingRenderDevice::CountingRenderDevice(std::unique_ptr<RenderDevice> device)
    : device_(device ? std::move(device) : std::make_unique<NullRenderDevice>()) {}

void CountingRenderDevice::BeginFrame(glm::ivec2 drawableSize) {
    ++stats_.frames;
    device_->BeginFrame(drawableSize);
}

void CountingRenderDevice::SetView(const ViewUniforms& view) {
    ++stats_.passes;
    device_->SetView(view);
}

void CountingRenderDevice::DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                                             std::span<const MeshInstance> instances) {
    if (!instances.empty()) {
        ++stats_.drawCalls;
        stats_.meshInstances += static_cast<int64_t>(instances.size());
    }
    device_->DrawMeshInstances(mesh, shader, transparent, instances);
}

void CountingRenderDevice::DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) {
    if (!vertices.empty()) {
        ++stats_.drawCalls;
        stats_.dynamicVertices += static_cast<int64_t>(vertices.size());
    }
    device_->DrawTriangles(vertices, blend);
}

void CountingRenderDevice::DrawLines(std::span<const DynamicVertex> vertices) {
    if (!vertices.empty()) {
        ++stats_.drawCalls;
        stats_.dynamicVertices += static_cast<int64_t>(vertices.size());
    }
    device_->DrawLines(vertices);
}

void CountingRenderDevice::DrawUi(const glm::mat4& viewProjection, bool depthTest,
                                  std::span<const UiVertex> vertices, const GlyphAtlasPixels& atlas,
                                  const std::optional<UiClipRect>& clip) {
    if (!vertices.empty()) {
        ++stats_.drawCalls;
        stats_.uiVertices += static_cast<int64_t>(vertices.size());
        if (atlas.size > 0) {
            // An atlas seen for the first time gets the value 0 here, and UploadsSince(0) then
            // says what it needs.
            uint64_t& held = atlasVersions_[atlas.id];
            if (held != atlas.version) {
                for (const AtlasChange& c : atlas.UploadsSince(held)) {
                    ++stats_.atlasUploads;
                    // Widened before multiplying, so a large atlas cannot overflow int. A change
                    // of 64 by 32 adds 2048 texels.
                    stats_.atlasTexelsUploaded += int64_t(c.size.x) * c.size.y;
                }
                held = atlas.version;
            }
        }
    }
    device_->DrawUi(viewProjection, depthTest, vertices, atlas, clip);
}

} // namespace engine
