#pragma once

#include "engine/render/RenderDevice.h"

namespace engine {

// Draws nothing and has no pixels: the device of headless runs. Test devices extend it to keep what
// they are handed.
class NullRenderDevice : public RenderDevice {
public:
    const char* Name() const override { return "Null"; }
    void BeginFrame(glm::ivec2) override {}
    void SetView(const ViewUniforms&) override {}
    void Clear(const std::optional<Color>&, bool) override {}
    void DrawMeshInstances(const Mesh&, ShaderKind, bool, std::span<const MeshInstance>) override {}
    void DrawTriangles(std::span<const DynamicVertex>, BlendMode) override {}
    void DrawLines(std::span<const DynamicVertex>) override {}
    void DrawUi(const glm::mat4&, bool, std::span<const UiVertex>, const GlyphAtlasPixels&,
                const std::optional<UiClipRect>&) override {}
    void EndFrame() override {}
    std::optional<Image> ReadPixels() override { return std::nullopt; }
};

} // namespace engine
