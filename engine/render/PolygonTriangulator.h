#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// Fills planar outlines with triangles by ear clipping. Loops wound counter-clockwise are outer
// boundaries; clockwise loops are holes, each cut out of the smallest outer loop around it by a bridge
// edge. Meant for the few dozen points of a low-poly outline: the cost grows with the square of the
// points per outline.
class PolygonTriangulator {
public:
    // Index triples into the loops' points numbered in order (loop 0's points first, then loop 1's ...),
    // each triangle counter-clockwise. Loops with fewer than three points or no area add nothing, and so
    // does a hole that no outer loop contains.
    static std::vector<uint32_t> Triangulate(const std::vector<std::vector<glm::vec2>>& loops);
};

} // namespace engine
