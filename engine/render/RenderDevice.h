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

// The backend the render system draws through: OpenGL in a window, Null headless and in tests.
// Calls come in frames: BeginFrame, then per camera SetView, Clear and draws, then EndFrame. Devices
// only draw; the render system counts what it hands them (CountingRenderDevice).
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual const char* Name() const = 0;
    virtual void BeginFrame(glm::ivec2 drawableSize) = 0;
    virtual void SetView(const ViewUniforms& view) = 0;
    virtual void Clear(const std::optional<Color>& color, bool depth) = 0;
    // Many copies of one mesh; opaque ones write depth, transparent ones blend.
    virtual void DrawMeshInstances(const Mesh& mesh, ShaderKind shader, bool transparent,
                                   std::span<const MeshInstance> instances) = 0;
    // Triangles, three vertices each, blended, depth-tested without writing depth.
    virtual void DrawTriangles(std::span<const DynamicVertex> vertices, BlendMode blend) = 0;
    // Line segments, two vertices each.
    virtual void DrawLines(std::span<const DynamicVertex> vertices) = 0;
    // The interface's triangles, three vertices each, in drawing order, over whatever is drawn: blended,
    // without writing depth, depth-tested for world-space canvases. Text samples `atlas`. With `clip`,
    // only the pixels inside it change.
    virtual void DrawUi(const glm::mat4& viewProjection, bool depthTest, std::span<const UiVertex> vertices,
                        const GlyphAtlasPixels& atlas, const std::optional<UiClipRect>& clip) = 0;
    virtual void EndFrame() = 0;
    // The frame just drawn, before it is presented; nullopt for a device with no pixels.
    virtual std::optional<Image> ReadPixels() = 0;
};

} // namespace engine
