#pragma once

#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

#include <deque>
#include <glm/vec3.hpp>

namespace engine {

// A strip behind a moving object: each point lives `Time` seconds. Width and colour run from the
// object (0) to the oldest point (1).
class TrailRenderer : public Renderer {
public:
    float Time = 0.5f;
    float StartWidth = 0.2f;
    float EndWidth = 0.f;
    Gradient ColorGradient;
    float MinVertexDistance = 0.1f;
    bool Emitting = true;
    // The widest the strip is drawn, as a fraction of the view's height, however near the camera.
    float MaxScreenWidth = 0.015f;

    // Forgets every point.
    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    glm::vec3 GetPosition(int index) const;

    bool NeedsAdvance() const override { return true; }
    void Advance(float deltaTime, bool drawn = true) override;
    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    void OnEnable() override;
    void Reflect(Fields& f) override;

private:
    struct Point {
        glm::vec3 position;
        float age;
    };
    std::deque<Point> points_; // newest first
};

} // namespace engine
