#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace engine {

// How a vertex of the interface is coloured: flat, by the glyph atlas's coverage, or as a disc whose
// uv runs -1..1 across the quad.
enum class UiShade : int { Solid = 0, Glyph = 1, Disc = 2, SoftDisc = 3 };

struct UiVertex {
    glm::vec3 position{0.f}; // world space
    glm::vec2 uv{0.f};
    glm::vec4 color{1.f};
    float shade = 0.f;
};

// Triangles of the interface, three vertices each, in drawing order.
struct UiMesh {
    std::vector<UiVertex> vertices;

    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c) {
        vertices.push_back(a);
        vertices.push_back(b);
        vertices.push_back(c);
    }
    // Corners in order around the quad.
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    }
};

} // namespace engine
