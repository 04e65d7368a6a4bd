#pragma once

#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <unordered_map>

namespace engine {

// What a device was handed since it was set or the statistics were reset. A draw of nothing is no
// draw call.
struct RenderStats {
    int frames = 0;
    int passes = 0;
    int drawCalls = 0;
    int64_t meshInstances = 0;
    int64_t dynamicVertices = 0;
    int64_t uiVertices = 0;
    // Glyph atlas uploads a device holding one texture per atlas makes: calls and texels.
    int atlasUploads = 0;
    int64_t atlasTexelsUploaded = 0;
};

// Counts the frames, passes and draws on their way to the device it wraps and forwards every call,
// empty draws included (they are no draw calls).
// The render system keeps whatever device it is given inside one, so every device is counted the same
// way and none has to count for itself.
class CountingRenderDevice final : public RenderDevice {
public:
    explicit CountingRenderDevice(std::unique_ptr<RenderDevice> device);

    const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

    const char* Name() const override { return device_->Name(); }
    void BeginFrame(glm::ivec2 drawableSize) override;
    void SetView(const ViewUniforms& view) override;
    void Clear(const std::optional<Color>& color, bool depth) override { device_->Clear(color, depth); }
    void DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                           std::span<const MeshInstance> instances) override;
    void DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) override;
    void DrawLines(std::span<const DynamicVertex> vertices) override;
    void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip) override;
    void EndFrame() override { device_->EndFrame(); }
    std::optional<Image> ReadPixels() override { return device_->ReadPixels(); }

private:
    std::unique_ptr<RenderDevice> device_;
    RenderStats stats_;
    std::unordered_map<uint64_t, uint64_t> atlasVersions_; // by atlas id, as a device would hold them
};

} // namespace engine
