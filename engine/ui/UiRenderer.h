#pragma once

#include "engine/render/UiVertex.h"
#include "engine/ui/UiMesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

namespace engine {

class RenderDevice;
class World;

// The interface's triangles for one view: world-space canvases and 3-D labels with their camera's
// matrices (depth-tested against the scene), overlay canvases in screen pixels on top. An overlay
// canvas takes one batch per run of graphics that share a clip.
struct UiBatch {
    glm::mat4 viewProjection{1.f};
    bool depthTest = false;
    // Set on overlay graphics below a rect mask: the drawable pixels the batch may change.
    std::optional<UiClipRect> clip;
    UiMesh mesh;
};

// Builds the interface's batches each frame and hands them to the render device over the 3-D scene,
// text sampling the default font's glyph atlas. Building needs no device, so tests can look at the
// triangles.
class UiRenderer {
public:
    static std::vector<UiBatch> Build(World& world, glm::ivec2 screen);
    static void Draw(World& world, RenderDevice& device, glm::ivec2 screen);

private:
    static std::vector<UiBatch> BuildOnce(World& world, glm::ivec2 screen);
};

} // namespace engine
