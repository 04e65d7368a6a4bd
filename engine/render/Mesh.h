#pragma once

#include "engine/core/Bounds.h"
#include "engine/core/EnumNames.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

enum class PrimitiveType { Box, Sphere, Capsule, Cylinder, Plane, Quad };
ENGINE_ENUM_NAMES(PrimitiveType, "Box", "Sphere", "Capsule", "Cylinder", "Plane", "Quad");

// Triangles with one normal per face: every triangle has vertices of its own, which gives the
// flat-shaded look without derivatives in the shader. Positions are also what physics takes as the
// points of a convex shape.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<uint32_t> indices);

    // Unit-sized shapes centred on the origin, shared and never changed:
    // Box 1 x 1 x 1; Sphere diameter 1; Capsule diameter 1, height 2 along y; Cylinder diameter 1,
    // height 2 along y; Plane 10 x 10 in xz facing +y; Quad 1 x 1 in xy, its front seen looking along +z.
    static std::shared_ptr<const Mesh> Primitive(PrimitiveType type);

    static Mesh MakeBox(glm::vec3 size = glm::vec3(1.f));
    static Mesh MakeSphere(float radius = 0.5f, int segments = 16, int rings = 10);
    static Mesh MakeCapsule(float radius = 0.5f, float height = 2.f, int segments = 16, int capRings = 4);
    static Mesh MakeCylinder(float radius = 0.5f, float height = 2.f, int segments = 16);
    static Mesh MakePlane(float size = 10.f, int cells = 1);
    static Mesh MakeQuad(float size = 1.f);

    const std::vector<glm::vec3>& Positions() const { return positions_; }
    const std::vector<glm::vec3>& Normals() const { return normals_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    // The distinct corner points, for a convex hull.
    std::vector<glm::vec3> HullPoints() const;
    const Bounds& GetBounds() const { return bounds_; }
    // Changes whenever the geometry does, so a device can tell that its copy is stale.
    uint64_t Version() const { return version_; }
    uint64_t Id() const { return id_; }

private:
    // Winds the triangle so that its normal points to the side of `outward`.
    void AddFlatTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward);
    // A surface of revolution about y through the (radius, y) profile points, top to bottom.
    void AddLathe(const std::vector<glm::vec2>& profile, int segments);
    void Finish();

    std::vector<glm::vec3> positions_;
    std::vector<glm::vec3> normals_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint64_t id_ = 0;
    uint64_t version_ = 0;
};

} // namespace engine
