/*
 * Keeps a list of past positions, newest at the front, and draws it as a ribbon. Advance ages the
 * points, drops old ones and adds new ones; Collect only reads them, so the trail changes once a
 * frame however many cameras draw it.
 */
#include "engine/render/TrailRenderer.h"

#include "engine/core/Errors.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/Ribbon.h"

#include <vector>

namespace engine {

glm::vec3 TrailRenderer::GetPosition(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= points_.size())
        throw IndexOutOfRangeError("TrailRenderer position " + std::to_string(index) + " of " +
                                   std::to_string(points_.size()));
    return points_[static_cast<size_t>(index)].position;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    // A trail enabled somewhere new must not draw a streak from where it was.
    points_.clear();
}

void TrailRenderer::Advance(float deltaTime, bool drawn) {
    // With no picture to draw the trail holds no points, so GetPosition throws for every index.
    if (!drawn) {
        points_.clear();
        return;
    }
    for (Point& p : points_)
        p.age += deltaTime;
    // Points enter at the front with age 0 and all age alike, so the oldest is at the back and
    // checking there is enough. This runs before the Emitting test so that a stopped trail still
    // fades away.
    while (!points_.empty() && points_.back().age > Time)
        points_.pop_back();
    if (!Emitting)
        return;
    const glm::vec3 here = GetTransform().Position();
    // The head follows the object; a new point is left behind once it is far enough from the last.
    if (!points_.empty() &&
        glm::distance(here, points_[points_.size() >= 2 ? 1 : 0].position) < MinVertexDistance) {
        // The head's age is reset as it moves, so it does not expire while the trail is emitting.
        points_.front() = {here, 0.f};
        return;
    }
    points_.push_front({here, 0.f});
}

Bounds TrailRenderer::WorldBounds() const {
    if (points_.empty())
        return {};
    Bounds b{points_.front().position, points_.front().position};
    for (const Point& p : points_) {
        b.min = glm::min(b.min, p.position);
        b.max = glm::max(b.max, p.position);
    }
    return b;
}

void TrailRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    if (points_.size() < 2)
        return;
    std::vector<glm::vec3> points;
    points.reserve(points_.size() + 1);
    // Starts at the object's present position, which may have changed since the last advance.
    // Stored points that coincide with the one before are skipped, as they add no length to the
    // ribbon.
    points.push_back(GetTransform().Position());
    for (const Point& p : points_)
        if (glm::distance(p.position, points.back()) > 1e-6f)
            points.push_back(p.position);
    AddRibbon(queue, view, points, StartWidth, EndWidth, ColorGradient, DrawMaterial().color(),
              MaxScreenWidth);
}

void TrailRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("Time", Time);
    f("StartWidth", StartWidth);
    f("EndWidth", EndWidth);
    f("ColorGradient", ColorGradient);
    f("MinVertexDistance", MinVertexDistance);
    f("Emitting", Emitting);
    f("MaxScreenWidth", MaxScreenWidth);
}

ENGINE_COMPONENT(TrailRenderer);

} // namespace engine
