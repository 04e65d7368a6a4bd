#include "engine/render/Mesh.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

namespace engine {
namespace {

// Directed edges, by exact positions, that no triangle runs the other way.
int OpenEdges(const Mesh& mesh) {
    using Point = std::tuple<float, float, float>;
    std::map<std::pair<Point, Point>, int> balance;
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 a = p[idx[i + k]], b = p[idx[i + (k + 1) % 3]];
            const Point pa{a.x, a.y, a.z}, pb{b.x, b.y, b.z};
            ++balance[{pa, pb}];
            --balance[{pb, pa}];
        }
    int open = 0;
    for (const auto& [edge, count] : balance)
        open += count > 0 ? count : 0;
    return open;
}

TEST(MeshTest, TheSolidShapesAreClosedToTheLastBit) {
    // Cutting and convex hulls pair edges by their positions, so a pole off the axis by rounding
    // would leave the surface open.
    const std::pair<std::string, Mesh> shapes[] = {
        {"box", Mesh::MakeBox()},
        {"sphere", Mesh::MakeSphere(0.5f, 12, 8)},
        {"sphere, odd rings", Mesh::MakeSphere(1.3f, 7, 5)},
        {"capsule", Mesh::MakeCapsule(0.5f, 2.f, 10, 4)},
        {"cylinder", Mesh::MakeCylinder(0.5f, 1.f, 9)},
    };
    for (const auto& [name, mesh] : shapes)
        EXPECT_EQ(OpenEdges(mesh), 0) << name;
}

} // namespace
} // namespace engine
