#pragma once

#include "engine/render/UiVertex.h"

#include <vector>

namespace engine {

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
