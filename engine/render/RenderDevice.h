#pragma once

#include "engine/core/Color.h"
#include "engine/render/Material.h"
#include "engine/render/UiVertex.h"

#include <cstdint>
#include <glm/gtc/type_precision.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <span>
#include <vector>

namespace engine {

class Mesh;

// One copy of a mesh: its matrix and two colours whose meaning depends on the shader (base and
// emission for Lit and Unlit, bottom and top for Gradient).
struct MeshInstance {
    glm::mat4 model{1.f};
    glm::vec4 colorA{1.f};
    glm::vec4 colorB{0.f};
};

// How a dynamic vertex's quad is coloured within its uv square.
enum class VertexShape : uint8_t { Solid, SoftDisc, Disc };

// Geometry built on the CPU every frame (particles, lines, trails, sprites, shadows), already in world
// space and coloured.
struct DynamicVertex {
    glm::vec3 position{0.f};
    glm::vec4 color{1.f};
    glm::vec2 uv{0.f}; // -1..1 across a quad, for the disc shapes
    float shape = 0.f; // a VertexShape
};

enum class BlendMode : uint8_t { Alpha, Additive };

// What one camera sees of the scene's lighting, for a pass of draws.
struct ViewUniforms {
    glm::mat4 view{1.f};
    glm::mat4 projection{1.f};
    glm::vec3 cameraPosition{0.f};
    glm::vec3 lightDirection{0.f, -1.f, 0.f}; // where the light travels
    glm::vec3 lightColor{1.f};                // colour times intensity
    glm::vec3 ambient{0.5f};
    bool fog = false;
    glm::vec3 fogColor{0.8f};
    float fogDensity = 0.f;
};

// The back buffer's pixels, top row first, RGBA 8 bits each.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    glm::u8vec4 Pixel(int x, int yFromTop) const {
        const size_t i =
            (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

struct RenderStats {
    int frames = 0;
    int passes = 0;
    int drawCalls = 0;
    int64_t meshInstances = 0;
    int64_t dynamicVertices = 0;
    int64_t uiVertices = 0;
};

// The backend the render system draws through: OpenGL in a window, Null headless and in tests.
// Calls come in frames: BeginFrame, then per camera SetView, Clear and draws, then EndFrame.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual const char* Name() const = 0;
    virtual void BeginFrame(glm::ivec2 drawableSize) { ++stats_.frames; }
    virtual void SetView(const ViewUniforms& view) { ++stats_.passes; }
    virtual void Clear(const std::optional<Color>& color, bool depth) {}
    // Many copies of one mesh; opaque ones write depth, transparent ones blend.
    virtual void DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                                   std::span<const MeshInstance> instances) {
        ++stats_.drawCalls;
        stats_.meshInstances += static_cast<int64_t>(instances.size());
    }
    // Triangles, three vertices each, blended, depth-tested without writing depth.
    virtual void DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) {
        ++stats_.drawCalls;
        stats_.dynamicVertices += static_cast<int64_t>(vertices.size());
    }
    // Line segments, two vertices each.
    virtual void DrawLines(std::span<const DynamicVertex> vertices) {
        ++stats_.drawCalls;
        stats_.dynamicVertices += static_cast<int64_t>(vertices.size());
    }
    // The interface's triangles, three vertices each, in drawing order, over whatever is drawn: blended,
    // without writing depth, depth-tested for world-space canvases. Text samples `atlas`. With `clip`,
    // only the pixels inside it change. Devices override this form: the other one forwards to it.
    virtual void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                        const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip) {
        ++stats_.drawCalls;
        stats_.uiVertices += static_cast<int64_t>(vertices.size());
    }
    // Unclipped, as the interface draws. Still virtual so that a device that only wants the
    // interface's draws can take them here; it then misses the clipped ones.
    virtual void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                        const GlyphAtlasPixels& atlas) {
        DrawUi(viewProjection, depthTest, vertices, atlas, std::nullopt);
    }
    virtual void EndFrame() {}
    // The frame just drawn, before it is presented; nullopt for a device with no pixels.
    virtual std::optional<Image> ReadPixels() { return std::nullopt; }

    const RenderStats& Stats() const { return stats_; }
    void ResetStats() { stats_ = {}; }

protected:
    RenderStats stats_;
};

} // namespace engine
