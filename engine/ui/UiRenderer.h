#pragma once

#include "engine/ui/UiMesh.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <memory>
#include <vector>

namespace engine {

class World;

// The interface's triangles for one view: world-space canvases and 3-D labels with their camera's
// matrices (depth-tested against the scene), overlay canvases in screen pixels on top.
struct UiBatch {
    glm::mat4 viewProjection{1.f};
    bool depthTest = false;
    UiMesh mesh;
};

// Builds the interface's batches each frame and draws them with OpenGL over the 3-D scene, with one
// glyph atlas texture. Building needs no GL context, so headless runs and tests can look at the
// triangles.
class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();

    static std::vector<UiBatch> Build(World& world, glm::ivec2 screen);
    // Draws into the current GL context's back buffer.
    void Draw(World& world, glm::ivec2 screen);

private:
    struct Gl;
    std::unique_ptr<Gl> gl_;
};

} // namespace engine
