/*
 * Builds triangle meshes, either from given arrays or as procedural shapes. The shapes add their
 * faces through AddFlatTriangle, the round ones by way of AddLathe, and a hint of the outward
 * direction fixes each face's winding and normal. Finish must run after the last triangle, because
 * it computes the bounds and hands out the id and version. Primitive keeps one shared instance of
 * each basic shape, and HullPoints removes the repeated corners that flat shading needs.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <mutex>

namespace engine {
namespace {

// Starts at 1, as an id of 0 means that Finish has not run yet. Atomic, so meshes can be built on
// several threads.
uint64_t NextMeshId() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

// One counter serves all meshes, so a version is unique among them and does not count the edits of
// one mesh.
uint64_t NextMeshVersion() {
    static std::atomic<uint64_t> next{1};
    return next++;
}

} // namespace

Mesh::Mesh(std::vector<glm::vec3> positions, std::vector<glm::vec3> normals, std::vector<uint32_t> indices)
    : positions_(std::move(positions)), normals_(std::move(normals)), indices_(std::move(indices)) {
    // Keeps one normal per position: missing ones point up and surplus ones are cut off. The
    // slicer indexes both lists with the same number.
    normals_.resize(positions_.size(), glm::vec3(0, 1, 0));
    Finish();
}

void Mesh::AddFlatTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 outward) {
    glm::vec3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area, so the threshold applies to the
    // doubled value.
    const float area = glm::length(n);
    if (area < 1e-9f)
        return; // the pole of a lathe: a triangle with no area
    n /= area;
    // Swapping two corners reverses the winding, and the normal is negated with it so that the two
    // still agree.
    if (glm::dot(n, outward) < 0.f) {
        std::swap(b, c);
        n = -n;
    }
    // Taken before the corners are pushed, so base is the first of the three new vertices.
    const auto base = static_cast<uint32_t>(positions_.size());
    for (const glm::vec3& p : {a, b, c}) {
        positions_.push_back(p);
        normals_.push_back(n);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2});
}

void Mesh::AddLathe(const std::vector<glm::vec2>& profile, int segments) {
    auto point = [&](const glm::vec2& p, int j) {
        // The remainder brings the last column back to angle 0 exactly. An angle of two pi would
        // give a sine slightly off zero and leave a hairline gap at the seam.
        const float theta =
            glm::two_pi<float>() * static_cast<float>(j % segments) / static_cast<float>(segments);
        return glm::vec3(p.x * std::sin(theta), p.y, p.x * std::cos(theta));
    };
    // Each pair of neighbouring profile points makes one band. Written as i + 1 < size() so that
    // an empty profile does not wrap around below zero.
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        for (int j = 0; j < segments; ++j) {
            const glm::vec3 a = point(profile[i], j), b = point(profile[i], j + 1);
            const glm::vec3 c = point(profile[i + 1], j + 1), d = point(profile[i + 1], j);
            // The profile's normal, (-dy, dr) when walking down it, turned to the band's direction.
            const glm::vec2 step = profile[i + 1] - profile[i];
            const glm::vec3 mid = (a + b + c + d) * 0.25f;
            // The tiny x offset gives normalize something to work with when the band's middle lies
            // on the axis.
            const glm::vec3 radial =
                glm::normalize(glm::vec3(mid.x, 0.f, mid.z) + glm::vec3(1e-12f, 0.f, 0.f));
            // A wall from (0.5, 1) down to (0.5, -1) has step (0, -2), so outward is radial * 2. A
            // top disc from (0, 1) to (0.5, 1) has step (0.5, 0), so outward is (0, 0.5, 0),
            // straight up.
            const glm::vec3 outward = radial * -step.y + glm::vec3(0.f, step.x, 0.f);
            // At a pole two of the four corners coincide, so one of these triangles has no area
            // and is dropped while the other closes the surface.
            AddFlatTriangle(a, b, c, outward);
            AddFlatTriangle(a, c, d, outward);
        }
    }
}

void Mesh::Finish() {
    // The id stays with the mesh once given, while the version is new each time.
    id_ = id_ ? id_ : NextMeshId();
    version_ = NextMeshVersion();
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = positions_.front();
    for (const glm::vec3& p : positions_) {
        bounds_.min = glm::min(bounds_.min, p);
        bounds_.max = glm::max(bounds_.max, p);
    }
}

Mesh Mesh::MakeBox(glm::vec3 size) {
    Mesh m;
    const glm::vec3 h = size * 0.5f;
    const std::array<glm::vec3, 8> c{
        glm::vec3{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z},
        {-h.x, -h.y, h.z},           {h.x, -h.y, h.z},  {h.x, h.y, h.z},  {-h.x, h.y, h.z}};
    const std::array<std::array<int, 4>, 6> faces{
        {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}}};
    for (const auto& f : faces) {
        // The box is centred on the origin, so a face's centre also serves as its outward
        // direction.
        const glm::vec3 centre = (c[f[0]] + c[f[1]] + c[f[2]] + c[f[3]]) * 0.25f;
        m.AddFlatTriangle(c[f[0]], c[f[1]], c[f[2]], centre);
        m.AddFlatTriangle(c[f[0]], c[f[2]], c[f[3]], centre);
    }
    m.Finish();
    return m;
}

Mesh Mesh::MakeSphere(float radius, int segments, int rings) {
    Mesh m;
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        const float phi = glm::pi<float>() * static_cast<float>(i) / static_cast<float>(rings);
        // The poles exactly on the axis (sin(pi) is not 0 in floating point), so the mesh is closed.
        const bool pole = i == 0 || i == rings;
        profile.emplace_back(pole ? 0.f : radius * std::sin(phi),
                             pole ? (i == 0 ? radius : -radius) : radius * std::cos(phi));
    }
    m.AddLathe(profile, segments);
    m.Finish();
    return m;
}

Mesh Mesh::MakeCapsule(float radius, float height, int segments, int capRings) {
    Mesh m;
    // Height includes both caps: height 2 and radius 0.5 leave half = 0.5, a straight part of
    // length 1. A height below the diameter clamps to 0 and gives a sphere.
    const float half = std::max(0.f, height * 0.5f - radius);
    std::vector<glm::vec2> profile;
    for (int i = 0; i <= capRings; ++i) {
        const float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
        profile.emplace_back(radius * std::sin(phi), half + radius * std::cos(phi));
    }
    // This arc starts at full radius, where the upper one ended, so the step between the two forms
    // the straight side.
    for (int i = 0; i <= capRings; ++i) {
        const float phi = glm::half_pi<float>() * static_cast<float>(i) / static_cast<float>(capRings);
        // The bottom pole exactly on the axis, as the top one is.
        const bool pole = i == capRings;
        profile.emplace_back(pole ? 0.f : radius * std::cos(phi),
                             pole ? -half - radius : -half - radius * std::sin(phi));
    }
    m.AddLathe(profile, segments);
    m.Finish();
    return m;
}

Mesh Mesh::MakeCylinder(float radius, float height, int segments) {
    Mesh m;
    const float h = height * 0.5f;
    // The profile starts and ends on the axis, which closes the cylinder with a disc at each end.
    m.AddLathe({{0.f, h}, {radius, h}, {radius, -h}, {0.f, -h}}, segments);
    m.Finish();
    return m;
}

Mesh Mesh::MakePlane(float size, int cells) {
    Mesh m;
    // Zero or negative counts become one cell, which also avoids dividing by zero below.
    cells = std::max(1, cells);
    const float step = size / static_cast<float>(cells);
    const float start = -size * 0.5f;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            const float x0 = start + step * static_cast<float>(i), z0 = start + step * static_cast<float>(j);
            const glm::vec3 a{x0, 0, z0}, b{x0 + step, 0, z0}, c{x0 + step, 0, z0 + step},
                d{x0, 0, z0 + step};
            m.AddFlatTriangle(a, b, c, {0, 1, 0});
            m.AddFlatTriangle(a, c, d, {0, 1, 0});
        }
    m.Finish();
    return m;
}

Mesh Mesh::MakeQuad(float size) {
    Mesh m;
    const float h = size * 0.5f;
    const glm::vec3 a{-h, -h, 0}, b{h, -h, 0}, c{h, h, 0}, d{-h, h, 0};
    m.AddFlatTriangle(a, b, c, {0, 0, -1});
    m.AddFlatTriangle(a, c, d, {0, 0, -1});
    m.Finish();
    return m;
}

std::shared_ptr<const Mesh> Mesh::Primitive(PrimitiveType type) {
    static std::once_flag once;
    static std::array<std::shared_ptr<const Mesh>, 6> meshes;
    // Built once even if several threads ask at the same time; the others wait until all six
    // exist.
    std::call_once(once, [] {
        meshes[static_cast<int>(PrimitiveType::Box)] = std::make_shared<const Mesh>(MakeBox());
        meshes[static_cast<int>(PrimitiveType::Sphere)] =
            std::make_shared<const Mesh>(MakeSphere(0.5f, 12, 8));
        meshes[static_cast<int>(PrimitiveType::Capsule)] =
            std::make_shared<const Mesh>(MakeCapsule(0.5f, 2.f, 12, 3));
        meshes[static_cast<int>(PrimitiveType::Cylinder)] =
            std::make_shared<const Mesh>(MakeCylinder(0.5f, 2.f, 12));
        meshes[static_cast<int>(PrimitiveType::Plane)] = std::make_shared<const Mesh>(MakePlane());
        meshes[static_cast<int>(PrimitiveType::Quad)] = std::make_shared<const Mesh>(MakeQuad());
    });
    const auto index = static_cast<size_t>(type);
    // A value outside the enum, from a bad cast say, gives the box.
    return index < meshes.size() ? meshes[index] : meshes[0];
}

std::vector<glm::vec3> Mesh::HullPoints() const {
    std::vector<glm::vec3> points = positions_;
    auto less = [](const glm::vec3& a, const glm::vec3& b) {
        return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
    };
    // unique removes only neighbouring duplicates, so equal points must be sorted together first.
    // A box goes from 36 vertices to 8 points. The comparison is exact, so points that differ by
    // rounding both stay.
    std::sort(points.begin(), points.end(), less);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

} // namespace engine
