#pragma once

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>
#include <vector>

namespace engine {

// A strip through points, facing the camera; its width and colour gradient run from the first point
// to the last. Points are in world space, or in the object's space when UseWorldSpace is off.
class LineRenderer : public Renderer {
public:
    std::vector<glm::vec3> Positions;
    float StartWidth = 0.1f;
    float EndWidth = 0.1f;
    Gradient ColorGradient;
    bool UseWorldSpace = true;
    bool Loop = false;
    // The widest the strip is drawn, as a fraction of the view's height, however near the camera.
    float MaxScreenWidth = 0.015f;

    int positionCount() const { return static_cast<int>(Positions.size()); }
    void SetPositions(std::vector<glm::vec3> positions) { Positions = std::move(positions); }
    void SetPosition(int index, const glm::vec3& position);
    void SetWidth(float width) { StartWidth = EndWidth = width; }

    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    void Reflect(Fields& f) override;

private:
    std::vector<glm::vec3> WorldPoints() const;
};

} // namespace engine
