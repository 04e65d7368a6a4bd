/*
 * Breaks debug shapes into single segments: boxes, circles, spheres and crosses all go through
 * Line, which passes each segment to DebugDraw and counts it. Labels and notes are only collected,
 * in the order they were added. Clear resets the count and both lists but does not take back lines
 * already passed on.
 */
#include "engine/devtools/DebugViewCanvas.h"

#include "engine/render/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace engine {

void DebugViewCanvas::Line(const glm::vec3& from, const glm::vec3& to, const Color& color) {
    DebugDraw::Line(from, to, color);
    ++lineCount_;
}

void DebugViewCanvas::Box(const glm::vec3& centre, const glm::vec3& halfExtents, const glm::vec3& right,
                          const glm::vec3& up, const glm::vec3& forward, const Color& color) {
    const glm::vec3 x = right * halfExtents.x, y = up * halfExtents.y, z = forward * halfExtents.z;
    // Bits 0, 1 and 2 of i choose the sign along x, y and z: corner 5 (binary 101) is centre + x -
    // y + z.
    const auto corner = [&](int i) {
        return centre + ((i & 1) ? x : -x) + ((i & 2) ? y : -y) + ((i & 4) ? z : -z);
    };
    // Corners differing in one bit share an edge.
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                Line(corner(i), corner(i | bit), color);
}

// The axes span the circle's plane and should be perpendicular unit vectors, or the result is an
// ellipse. With 4 segments the step is a quarter turn: from axisA to axisB, -axisA, -axisB and
// back.
void DebugViewCanvas::Circle(const glm::vec3& centre, const glm::vec3& axisA, const glm::vec3& axisB,
                             float radius, const Color& color, int segments) {
    const float step = glm::two_pi<float>() / static_cast<float>(std::max(segments, 3));
    glm::vec3 previous = centre + axisA * radius;
    for (int i = 1; i <= segments; ++i) {
        const float angle = step * static_cast<float>(i);
        const glm::vec3 next = centre + (axisA * std::cos(angle) + axisB * std::sin(angle)) * radius;
        Line(previous, next, color);
        previous = next;
    }
}

void DebugViewCanvas::Sphere(const glm::vec3& centre, float radius, const Color& color) {
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    Circle(centre, x, y, radius, color);
    Circle(centre, y, z, radius, color);
    Circle(centre, z, x, radius, color);
}

// The size is the full length of each arm: size 1 reaches 0.5 either side of the point.
void DebugViewCanvas::Cross(const glm::vec3& at, float size, const Color& color) {
    const float h = size * 0.5f;
    Line(at - glm::vec3(h, 0, 0), at + glm::vec3(h, 0, 0), color);
    Line(at - glm::vec3(0, h, 0), at + glm::vec3(0, h, 0), color);
    Line(at - glm::vec3(0, 0, h), at + glm::vec3(0, 0, h), color);
}

void DebugViewCanvas::Label(const glm::vec3& at, std::string text, const Color& color) {
    labels_.push_back({at, std::move(text), color});
}

void DebugViewCanvas::Note(std::string text) {
    notes_.push_back(std::move(text));
}

void DebugViewCanvas::Clear() {
    lineCount_ = 0;
    labels_.clear();
    notes_.clear();
}

} // namespace engine
