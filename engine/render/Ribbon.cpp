/*
 * Builds a camera-facing strip in two passes: the first measures the length up to each point, the
 * second uses that share of the total to set width and colour and places a left and a right
 * vertex. Neighbouring pairs are then joined into quads within one dynamic batch.
 */
#include "engine/render/Ribbon.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <vector>

namespace engine {

void AddRibbon(RenderQueue& queue, const RenderView& view, std::span<const glm::vec3> points,
               float startWidth, float endWidth, const Gradient& colors, const Color& tint,
               float maxScreenWidth) {
    if (points.size() < 2)
        return;
    std::vector<float> along(points.size(), 0.f);
    for (size_t i = 1; i < points.size(); ++i)
        along[i] = along[i - 1] + glm::length(points[i] - points[i - 1]);
    const float total = along.back();
    // Points that all coincide have no length to divide by below.
    if (total <= 0.f)
        return;
    const glm::vec4 t = tint.ToVec4();
    std::vector<DynamicVertex> left(points.size()), right(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // The direction spans both neighbours, which smooths corners; an end point uses its single
        // neighbour.
        const glm::vec3 prev = points[i > 0 ? i - 1 : i], next = points[i + 1 < points.size() ? i + 1 : i];
        glm::vec3 dir = next - prev;
        const glm::vec3 toCamera = view.position - points[i];
        glm::vec3 side = glm::cross(dir, toCamera);
        const float len = glm::length(side);
        // When the strip points straight at the camera the cross product vanishes, so the view's
        // right stands in.
        side = len > 1e-8f ? side / len : view.right;
        const float s = along[i] / total;
        const float width = startWidth + (endWidth - startWidth) * s;
        const float widest = std::max(maxScreenWidth, 0.f) * view.WorldHeightAt(view.Depth(points[i]));
        const float half = 0.5f * std::min(width, widest);
        const glm::vec4 color = colors.Evaluate(s).ToVec4() * t;
        left[i] = {points[i] - side * half, color, {-1.f, 0.f}, 0.f};
        right[i] = {points[i] + side * half, color, {1.f, 0.f}, 0.f};
    }
    // The whole strip is sorted by one distance, that of its average point.
    glm::vec3 mid(0.f);
    for (const glm::vec3& p : points)
        mid += p;
    mid /= static_cast<float>(points.size());
    queue.BeginDynamic(glm::length(mid - view.position), 0);
    for (size_t i = 0; i + 1 < points.size(); ++i)
        queue.AddQuad(left[i], right[i], right[i + 1], left[i + 1]);
}

} // namespace engine
