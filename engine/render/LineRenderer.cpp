/*
 * Turns a list of points into a camera-facing ribbon. WorldPoints does the shared work of moving
 * points to world space and closing the loop, and both the bounds and the drawing start from its
 * result.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Ribbon.h"

namespace engine {

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index < 0 || static_cast<size_t>(index) >= Positions.size())
        throw IndexOutOfRangeError("LineRenderer position " + std::to_string(index) + " of " +
                                   std::to_string(Positions.size()));
    Positions[static_cast<size_t>(index)] = position;
}

std::vector<glm::vec3> LineRenderer::WorldPoints() const {
    std::vector<glm::vec3> points = Positions;
    if (!UseWorldSpace) {
        const glm::mat4 model = GetTransform().LocalToWorldMatrix();
        for (glm::vec3& p : points)
            p = glm::vec3(model * glm::vec4(p, 1.f));
    }
    // Closing repeats the first point, so three points become four. Two points stay open, as the
    // way back would only retrace the same segment.
    if (Loop && points.size() > 2)
        points.push_back(points.front());
    return points;
}

Bounds LineRenderer::WorldBounds() const {
    const std::vector<glm::vec3> points = WorldPoints();
    if (points.empty())
        return {};
    // Starting from the first point rather than zero keeps the world origin out of the box when
    // the line lies far from it.
    Bounds b{points.front(), points.front()};
    for (const glm::vec3& p : points) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void LineRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    const std::vector<glm::vec3> points = WorldPoints();
    AddRibbon(queue, view, points, StartWidth, EndWidth, ColorGradient, DrawMaterial().color(),
              MaxScreenWidth);
}

void LineRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("Positions", Positions);
    f("StartWidth", StartWidth);
    f("EndWidth", EndWidth);
    f("ColorGradient", ColorGradient);
    f("UseWorldSpace", UseWorldSpace);
    f("Loop", Loop);
    f("MaxScreenWidth", MaxScreenWidth);
}

ENGINE_COMPONENT(LineRenderer);

} // namespace engine
