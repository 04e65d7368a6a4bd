#pragma once

#include "engine/render/RenderDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace engine {

class GlUiPass;

// OpenGL 3.3 core through libepoxy, or WebGL 2 in the browser (GlApi.h): the shaders are kept inside
// what GLSL ES 3.0 also has. Needs a current
// context (the window makes one) for its whole life. Meshes are uploaded once per version and drawn
// instanced: one draw per mesh and shader per camera.
class GlRenderDevice final : public RenderDevice {
public:
    GlRenderDevice();
    ~GlRenderDevice() override;
    GlRenderDevice(const GlRenderDevice&) = delete;
    GlRenderDevice& operator=(const GlRenderDevice&) = delete;

    const char* Name() const override { return "OpenGL"; }
    // The driver's description, for the log.
    std::string Describe() const;

    void BeginFrame(glm::ivec2 drawableSize) override;
    void SetView(const ViewUniforms& view) override;
    void Clear(const std::optional<Color>& color, bool depth) override;
    void DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                           std::span<const MeshInstance> instances) override;
    void DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) override;
    void DrawLines(std::span<const DynamicVertex> vertices) override;
    void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip) override;
    void EndFrame() override;
    std::optional<Image> ReadPixels() override;

private:
    struct GpuMesh;
    struct Program;

    GpuMesh& Upload(const Mesh& mesh);
    void UploadDynamic(std::span<const DynamicVertex> vertices);
    void ApplyView(const Program& program) const;
    void EvictUnusedMeshes();

    std::unique_ptr<Program> meshProgram_;
    std::unique_ptr<Program> dynamicProgram_;
    std::unique_ptr<GlUiPass> uiPass_; // made with the first interface draw
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    unsigned instanceBuffer_ = 0;
    unsigned dynamicVao_ = 0;
    unsigned dynamicBuffer_ = 0;
    ViewUniforms view_;
    glm::ivec2 size_{0};
    uint64_t frame_ = 0;
};

} // namespace engine
