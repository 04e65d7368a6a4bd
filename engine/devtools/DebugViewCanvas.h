#pragma once

#include "engine/core/Color.h"

#include <cstddef>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace engine {

// Text a debug view pins to a point of the world.
struct DebugLabel {
    glm::vec3 position{0.f};
    std::string text;
    Color color = Color::White();
};

// What a debug view draws in one frame: lines in world space (drawn over the scene for this frame
// only), text pinned to points of the world, and lines of text shown under the view's toggle.
class DebugViewCanvas {
public:
    void Line(const glm::vec3& from, const glm::vec3& to, const Color& color);
    // The twelve edges of the box with that centre, half extents and rotation (columns: its axes).
    void Box(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::vec3& right,
             const glm::vec3& up, const glm::vec3& forward, const Color& color);
    // Three great circles about `centre`, around the given axes.
    void Sphere(const glm::vec3& centre, float radius, const Color& color);
    void Circle(const glm::vec3& centre, const glm::vec3& axisA, const glm::vec3& axisB, float radius,
                const Color& color, int segments = 24);
    void Cross(const glm::vec3& at, float size, const Color& color);
    void Label(const glm::vec3& at, std::string text, const Color& color = Color::White());
    void Note(std::string text);

    size_t LineCount() const { return lineCount_; }
    const std::vector<DebugLabel>& Labels() const { return labels_; }
    const std::vector<std::string>& Notes() const { return notes_; }
    void Clear();

private:
    size_t lineCount_ = 0;
    std::vector<DebugLabel> labels_;
    std::vector<std::string> notes_;
};

} // namespace engine
