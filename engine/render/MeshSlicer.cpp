/*
 * Cuts meshes with a plane and closes both halves with caps. Splitter sorts and splits each part's
 * triangles into a positive and a negative list, FindOpenings chains the unshared edges on the
 * plane into outlines, and BuildCap fills them. SliceObject does this for a scene object: it takes
 * the plane to local space and cuts the body together with the caps left by earlier cuts. The
 * victim then keeps the negative half, and a new object beside it gets the positive one. Part
 * order ties the steps together, with the body at index 0 and earlier cap i at i + 1.
 */
#include "engine/render/MeshSlicer.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Cloner.h"
#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PolygonTriangulator.h"
#include "engine/render/SliceCapRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>
#include <unordered_map>

namespace engine {
namespace {

struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;
    // Set for corners within the tolerance and for points made by the cut. FindOpenings looks only
    // at edges with both ends flagged.
    bool onPlane;
};

// Triangles as three vertices each, one list per part.
using Soup = std::vector<Vertex>;

// Each part keeps its own list so it can become its own mesh again, but openings are sought across
// all of them, since an earlier cap can share an edge with the body.
struct SideSoup {
    std::vector<Soup> parts;
};

struct Classified {
    Vertex vertex;
    double distance;
    int side; // -1, 0 (on the plane) or +1
};

class Splitter {
public:
    Splitter(const SlicePlane& plane, double epsilon)
        : point_(plane.point), normal_(glm::normalize(glm::dvec3(plane.normal))), epsilon_(epsilon) {}

    void SplitPart(const Mesh& mesh, Soup& positive, Soup& negative) const {
        const std::vector<glm::vec3>& positions = mesh.Positions();
        const std::vector<glm::vec3>& normals = mesh.Normals();
        std::vector<Classified> vertices(positions.size());
        for (size_t i = 0; i < positions.size(); ++i) {
            const double d = glm::dot(normal_, glm::dvec3(positions[i]) - point_);
            // With epsilon 0.00001, a corner at 0.000004 counts as on the plane and one at
            // -0.00002 as negative. This snapping avoids sliver triangles where the plane passes
            // just beside a corner.
            const int side = d > epsilon_ ? 1 : d < -epsilon_ ? -1 : 0;
            vertices[i] = {{positions[i], normals[i], side == 0}, d, side};
        }
        const std::vector<uint32_t>& indices = mesh.Indices();
        // Enough for one whole side and its split triangles, so the lists do not regrow mid-cut.
        positive.reserve(positive.size() + indices.size() + indices.size() / 4);
        negative.reserve(negative.size() + indices.size() + indices.size() / 4);
        // The t + 2 test ignores an incomplete triangle at the end of the index list.
        for (size_t t = 0; t + 2 < indices.size(); t += 3)
            SplitTriangle(vertices[indices[t]], vertices[indices[t + 1]], vertices[indices[t + 2]], positive,
                          negative);
    }

private:
    void SplitTriangle(const Classified& a, const Classified& b, const Classified& c, Soup& positive,
                       Soup& negative) const {
        const bool anyPositive = a.side > 0 || b.side > 0 || c.side > 0;
        const bool anyNegative = a.side < 0 || b.side < 0 || c.side < 0;
        if (!anyPositive && !anyNegative) {
            // A face in the plane closes the solid behind it: the side its back faces.
            const glm::dvec3 facing = glm::cross(glm::dvec3(b.vertex.position - a.vertex.position),
                                                 glm::dvec3(c.vertex.position - a.vertex.position));
            const double along = glm::dot(facing, normal_);
            // A triangle with no area faces neither way and is left out of both sides.
            if (along != 0.0)
                Emit(along > 0 ? negative : positive, a.vertex, b.vertex, c.vertex);
            return;
        }
        // Triangles that only touch the plane are passed on whole. Their corners keep the onPlane
        // flag, so an edge lying in the plane can still become part of an outline.
        if (!anyNegative) {
            Emit(positive, a.vertex, b.vertex, c.vertex);
            return;
        }
        if (!anyPositive) {
            Emit(negative, a.vertex, b.vertex, c.vertex);
            return;
        }
        // Rotated so that the winding a, b, c is kept.
        if (a.side == 0)
            return SplitThroughCorner(a, b, c, positive, negative);
        // Both signs are present by now, so at most one corner can be on the plane.
        if (b.side == 0)
            return SplitThroughCorner(b, c, a, positive, negative);
        if (c.side == 0)
            return SplitThroughCorner(c, a, b, positive, negative);
        // No corner is on the plane from here on, so two share a side and the third is alone. If
        // neither this pair nor the next matches, a and b are together and c is the lone one.
        if (b.side == c.side)
            return SplitOffCorner(a, b, c, positive, negative);
        if (a.side == c.side)
            return SplitOffCorner(b, c, a, positive, negative);
        SplitOffCorner(c, a, b, positive, negative);
    }

    // `corner` is on the plane, `a` and `b` on opposite sides.
    void SplitThroughCorner(const Classified& corner, const Classified& a, const Classified& b,
                            Soup& positive, Soup& negative) const {
        // Each half gets one triangle. They share the edge from corner to x, both ends of it
        // flagged, and run along it in opposite directions, so it can enter each side's outline.
        const Vertex x = Crossing(a, b);
        Emit(a.side > 0 ? positive : negative, corner.vertex, a.vertex, x);
        Emit(b.side > 0 ? positive : negative, corner.vertex, x, b.vertex);
    }

    // `lone` is alone on its side, `b` and `c` on the other.
    void SplitOffCorner(const Classified& lone, const Classified& b, const Classified& c, Soup& positive,
                        Soup& negative) const {
        // One corner is cut off: its side gets a single triangle and the other side the remaining
        // quad, both in the original winding.
        const Vertex xb = Crossing(lone, b);
        const Vertex xc = Crossing(lone, c);
        Emit(lone.side > 0 ? positive : negative, lone.vertex, xb, xc);
        Soup& other = lone.side > 0 ? negative : positive;
        // The quad xb, b, c, xc, split along its shorter diagonal for better-shaped triangles.
        const glm::vec3 d1 = c.vertex.position - xb.position, d2 = xc.position - b.vertex.position;
        if (glm::dot(d1, d1) <= glm::dot(d2, d2)) {
            Emit(other, xb, b.vertex, c.vertex);
            Emit(other, xb, c.vertex, xc);
        } else {
            Emit(other, xb, b.vertex, xc);
            Emit(other, b.vertex, c.vertex, xc);
        }
    }

    // Always measured from the negative end, so the two faces sharing an edge get the very same point
    // and the halves stay watertight.
    Vertex Crossing(const Classified& u, const Classified& v) const {
        const Classified& from = u.side < 0 ? u : v;
        const Classified& to = u.side < 0 ? v : u;
        // Both ends are farther from the plane than epsilon, on opposite sides, so the divisor
        // cannot be zero. Distances -1 and 3 give t = -1 / -4 = 0.25.
        const double t = from.distance / (from.distance - to.distance);
        const glm::dvec3 p = glm::dvec3(from.vertex.position) +
                             (glm::dvec3(to.vertex.position) - glm::dvec3(from.vertex.position)) * t;
        glm::vec3 n = from.vertex.normal + (to.vertex.normal - from.vertex.normal) * static_cast<float>(t);
        const float length = glm::length(n);
        // Opposite normals can cancel out at the crossing, and dividing by that zero length would
        // give NaN.
        n = length > 0.f ? n / length : from.vertex.normal;
        // Flagged as on the plane by construction; rounding to float may move the point slightly,
        // so it is not measured again.
        return {glm::vec3(p), n, true};
    }

    static void Emit(Soup& soup, const Vertex& a, const Vertex& b, const Vertex& c) {
        soup.insert(soup.end(), {a, b, c});
    }

    glm::dvec3 point_;
    glm::dvec3 normal_;
    double epsilon_;
};

// Points of the cut closer than the tolerance are one point: a mesh that is closed only up to rounding
// (a lathe's pole, say) still gives closed outlines.
class PointWelder {
public:
    // Cells are as wide as the tolerance, so a point within reach is at most one cell away on each
    // axis and the 27 cells around home cover every candidate.
    PointWelder(std::vector<glm::vec3>& points, double tolerance) : points_(points), cell_(tolerance) {}

    uint32_t IdOf(const glm::vec3& p) {
        const glm::ivec3 home = CellOf(p);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    // Different cells may hash to the same key. That costs only extra comparisons,
                    // as the distance decides.
                    auto range = cells_.equal_range(Key(home + glm::ivec3(dx, dy, dz)));
                    for (auto it = range.first; it != range.second; ++it) {
                        const glm::dvec3 d = glm::dvec3(points_[it->second]) - glm::dvec3(p);
                        if (glm::dot(d, d) <= cell_ * cell_)
                            return it->second;
                    }
                }
        // The first point seen stands for all later ones near it, and its id is its index in the
        // shared list.
        const auto id = static_cast<uint32_t>(points_.size());
        points_.push_back(p);
        cells_.emplace(Key(home), id);
        return id;
    }

private:
    // Floor, not truncation: truncating would put -0.5 and 0.5 both into cell 0 and make that cell
    // twice as wide. The tolerance follows the largest coordinate, which keeps cell numbers within
    // about 100000 and so inside an int.
    glm::ivec3 CellOf(const glm::vec3& p) const { return glm::ivec3(glm::floor(glm::dvec3(p) / cell_)); }
    static uint64_t Key(const glm::ivec3& c) {
        uint64_t h = 1469598103934665603ull;
        for (int i = 0; i < 3; ++i) {
            h ^= static_cast<uint32_t>(c[i]);
            h *= 1099511628211ull;
        }
        return h;
    }

    std::vector<glm::vec3>& points_;
    double cell_;
    std::unordered_multimap<uint64_t, uint32_t> cells_;
};

uint64_t EdgeKey(uint32_t from, uint32_t to) {
    // Direction matters: the edge from 1 to 2 has a different key from the one from 2 to 1, which
    // is how twins are told apart.
    return (static_cast<uint64_t>(from) << 32) | to;
}

// The side's edges in the plane that no other face of the side shares, turned around (so the faces
// closing the opening wind the same way as the rest of the side) and chained into closed outlines.
// An outline that does not close (an open mesh) is dropped: there is no opening to fill there.
std::vector<std::vector<uint32_t>> FindOpenings(const SideSoup& side, double tolerance,
                                                std::vector<glm::vec3>& points) {
    // Fills `points` as it goes; the returned outlines hold indices into that list.
    PointWelder welder(points, tolerance);
    // How many times each directed edge still lacks a partner. It is a count, not a flag, because
    // the same edge can occur more than once.
    std::unordered_map<uint64_t, int> unmatched;
    std::vector<uint64_t> firstSeen; // for outlines in the same order on every run
    for (const Soup& soup : side.parts)
        for (size_t t = 0; t + 2 < soup.size(); t += 3)
            for (int k = 0; k < 3; ++k) {
                const Vertex& a = soup[t + k];
                const Vertex& b = soup[t + (k + 1) % 3];
                if (!a.onPlane || !b.onPlane)
                    continue;
                // An edge shorter than the tolerance welds to a single point and encloses nothing,
                // so it is skipped below.
                const uint32_t ia = welder.IdOf(a.position), ib = welder.IdOf(b.position);
                if (ia == ib)
                    continue;
                // Neighbouring faces with the same winding run along their common edge in opposite
                // directions. An edge 3 to 7 therefore cancels a waiting 7 to 3, and what is left
                // at the end borders an opening.
                if (auto twin = unmatched.find(EdgeKey(ib, ia));
                    twin != unmatched.end() && twin->second > 0) {
                    --twin->second;
                    continue;
                }
                if (unmatched[EdgeKey(ia, ib)]++ == 0)
                    firstSeen.push_back(EdgeKey(ia, ib));
            }

    // Outgoing edges by start point; a multimap, since outlines that touch at a point have several
    // edges leaving it.
    std::unordered_multimap<uint32_t, uint32_t> next;
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    for (uint64_t key : firstSeen) {
        const auto from = static_cast<uint32_t>(key >> 32), to = static_cast<uint32_t>(key & 0xffffffffu);
        for (int n = unmatched[key]; n > 0; --n) {
            next.emplace(to, from);
            edges.emplace_back(to, from);
        }
    }
    // Removes one copy of the edge and reports whether there was one, so each edge is used by a
    // single outline.
    auto take = [&](uint32_t from, uint32_t to) {
        auto range = next.equal_range(from);
        for (auto it = range.first; it != range.second; ++it)
            if (it->second == to) {
                next.erase(it);
                return true;
            }
        return false;
    };

    std::vector<std::vector<uint32_t>> outlines;
    for (const auto& [start, second] : edges) {
        if (!take(start, second))
            continue; // already part of an outline
        std::vector<uint32_t> outline{start};
        uint32_t at = second;
        bool closed = true;
        // Follows edges until the start comes round again. Each step erases the edge it took, so
        // the walk must end even on tangled input.
        while (at != start) {
            auto it = next.find(at);
            if (it == next.end()) {
                closed = false;
                break;
            }
            outline.push_back(at);
            const uint32_t to = it->second;
            next.erase(it);
            at = to;
        }
        // Two points going out and back enclose no area.
        if (closed && outline.size() >= 3)
            outlines.push_back(std::move(outline));
    }
    return outlines;
}

Mesh BuildCap(const SideSoup& side, const SlicePlane& plane, const glm::vec3& outward, double tolerance) {
    std::vector<glm::vec3> points;
    const std::vector<std::vector<uint32_t>> outlines = FindOpenings(side, tolerance, points);
    if (outlines.empty())
        return {};
    // The helper axis must not be nearly parallel to outward, or the cross product would be close
    // to zero and u unreliable. An outward of (1, 0, 0) therefore uses the y axis.
    const glm::vec3 helper = std::abs(outward.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, outward));
    const glm::vec3 v = glm::cross(outward, u); // u x v = outward: counter-clockwise faces outward
    std::vector<std::vector<glm::vec2>> flat;
    // The triangulator's indices count through all loops laid end to end, and this list leads them
    // back to the welded points. With loops of 4 and 3 points, index 5 is the second point of the
    // second loop.
    std::vector<uint32_t> flatToPoint;
    for (const auto& outline : outlines) {
        std::vector<glm::vec2>& loop = flat.emplace_back();
        for (uint32_t id : outline) {
            const glm::vec3 r = points[id] - plane.point;
            loop.emplace_back(glm::dot(r, u), glm::dot(r, v));
            flatToPoint.push_back(id);
        }
    }
    const std::vector<uint32_t> triangles = PolygonTriangulator::Triangulate(flat);
    std::vector<glm::vec3> positions;
    positions.reserve(triangles.size());
    // Positions come from the 3D points, not from the flattened ones, so the cap's rim keeps the
    // welded positions exactly.
    for (uint32_t i : triangles)
        positions.push_back(points[flatToPoint[i]]);
    std::vector<glm::vec3> normals(positions.size(), outward);
    std::vector<uint32_t> indices(positions.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

Mesh ToMesh(const Soup& soup) {
    std::vector<glm::vec3> positions, normals;
    positions.reserve(soup.size());
    normals.reserve(soup.size());
    for (const Vertex& v : soup) {
        positions.push_back(v.position);
        normals.push_back(v.normal);
    }
    // The soup already has three vertices per triangle, so the indices simply count up.
    std::vector<uint32_t> indices(soup.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

double ToleranceFor(std::span<const Mesh* const> parts) {
    float scale = 0.f;
    for (const Mesh* part : parts) {
        if (part->Positions().empty())
            continue;
        const Bounds& b = part->GetBounds();
        // Float rounding grows with the distance from the origin, not only with size, so a small
        // mesh modelled far out needs a larger tolerance. A unit box around the origin has reach
        // 0.5 and diagonal 1.73, giving about 0.000017.
        const glm::vec3 reach = glm::max(glm::abs(b.min), glm::abs(b.max));
        scale = std::max({scale, reach.x, reach.y, reach.z, glm::length(b.Size())});
    }
    // Far above float rounding of the coordinates, far below any feature a low-poly mesh has.
    return 1e-5 * std::max(scale, 1e-3f);
}

Mesh Concatenate(const Mesh& a, const Mesh& b) {
    std::vector<glm::vec3> positions = a.Positions(), normals = a.Normals();
    std::vector<uint32_t> indices = a.Indices();
    // The second mesh's indices move up by the first one's vertex count: after 36 vertices, its
    // index 0 becomes 36.
    const auto base = static_cast<uint32_t>(positions.size());
    positions.insert(positions.end(), b.Positions().begin(), b.Positions().end());
    normals.insert(normals.end(), b.Normals().begin(), b.Normals().end());
    for (uint32_t i : b.Indices())
        indices.push_back(base + i);
    return Mesh(std::move(positions), std::move(normals), std::move(indices));
}

bool HasTriangles(const Mesh& mesh) {
    return mesh.Indices().size() >= 3;
}

// The renderer's kind and persisted fields, and the material it draws with now: a renderer with an
// instance of its own gives the copy an instance of the same look, not a shared one.
MeshRenderer& CopyRenderer(const MeshRenderer& original, SceneObject& target) {
    // Created from the runtime type, so a SliceCapRenderer is copied as one and not as a plain
    // MeshRenderer.
    auto& copy = static_cast<MeshRenderer&>(target.AddComponent(original.Type()));
    // The reflected fields do not include a mesh set by code, so each caller sets the copy's mesh
    // straight afterwards.
    FieldsOf(original).CopyTo(FieldsOf(copy), CloneMap{});
    if (original.sharedMaterial() && original.sharedMaterial() != copy.sharedMaterial())
        copy.SetMaterial(Material::CopyOf(*original.sharedMaterial()));
    copy.SetEnabled(original.Enabled());
    return copy;
}

std::shared_ptr<const Mesh> Share(Mesh mesh) {
    return std::make_shared<const Mesh>(std::move(mesh));
}

} // namespace

bool SlicedSide::HasGeometry() const {
    return std::any_of(parts.begin(), parts.end(), HasTriangles);
}

MeshSlice MeshSlicer::Slice(const Mesh& mesh, const SlicePlane& plane) {
    const Mesh* parts[] = {&mesh};
    return Slice(parts, plane);
}

MeshSlice MeshSlicer::Slice(std::span<const Mesh* const> parts, const SlicePlane& plane) {
    MeshSlice slice;
    const float normalLength = glm::length(plane.normal);
    // Written as a negated comparison so that a NaN length is caught as well as zero.
    if (!(normalLength > 0.f) || !std::isfinite(normalLength)) {
        // No plane at all: everything stays on one side.
        for (const Mesh* part : parts) {
            slice.negative.parts.push_back(*part);
            // An empty mesh for every part keeps both sides at the same part count, so callers can
            // index either one.
            slice.positive.parts.emplace_back();
        }
        return slice;
    }
    const double tolerance = ToleranceFor(parts);
    const Splitter splitter(plane, tolerance);
    SideSoup positive, negative;
    // Sized up front so that entry i on both sides belongs to input part i, even if nothing lands
    // there.
    positive.parts.resize(parts.size());
    negative.parts.resize(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        splitter.SplitPart(*parts[i], positive.parts[i], negative.parts[i]);
    const glm::vec3 normal = plane.normal / normalLength;
    for (size_t i = 0; i < parts.size(); ++i) {
        slice.positive.parts.push_back(ToMesh(positive.parts[i]));
        slice.negative.parts.push_back(ToMesh(negative.parts[i]));
    }
    if (slice.Separated()) {
        // Each cap faces away from its own half: the positive half lies along +normal, so its
        // opening looks towards -normal.
        slice.positive.cap = BuildCap(positive, plane, -normal, tolerance);
        slice.negative.cap = BuildCap(negative, plane, normal, tolerance);
    }
    return slice;
}

std::vector<SceneObject*> MeshSlicer::SliceObject(SceneObject& victim, glm::vec3 worldAnchor,
                                                  glm::vec3 worldNormal,
                                                  std::shared_ptr<Material> capMaterial) {
    // Returns nothing, and leaves the victim as it was, if there is no renderer, no usable
    // transform or no separation. Otherwise the victim comes first in the result and the new piece
    // second.
    MeshRenderer* renderer = victim.GetComponent<MeshRenderer>();
    if (!renderer)
        return {};
    const glm::mat4 toWorld = victim.GetTransform().LocalToWorldMatrix();
    const glm::mat3 linear(toWorld);
    // A transform flattened on some axis, by a zero scale for instance, has no inverse to bring
    // the plane into local space.
    if (std::abs(glm::determinant(linear)) < 1e-12f)
        return {};
    // A plane's normal goes back to local space by the transpose of the local-to-world map, which keeps
    // it perpendicular to the plane under non-uniform scale.
    const SlicePlane local{glm::vec3(glm::inverse(toWorld) * glm::vec4(worldAnchor, 1.f)),
                           glm::transpose(linear) * worldNormal};

    // Caps sit on children at the identity pose (made so below), so their meshes share the body's space.
    std::vector<SliceCapRenderer*> caps;
    // Children waiting for destruction are passed over, so a cap already discarded is not cut
    // again.
    for (const auto& child : victim.Children())
        if (!child->IsMarkedForDestruction())
            if (auto* cap = child->GetComponent<SliceCapRenderer>())
                caps.push_back(cap);
    const std::shared_ptr<const Mesh> body = renderer->mesh();
    // `parts` holds bare pointers, so these shared pointers keep the meshes alive throughout the
    // cut.
    std::vector<std::shared_ptr<const Mesh>> keep{body};
    std::vector<const Mesh*> parts{body.get()};
    for (SliceCapRenderer* cap : caps) {
        keep.push_back(cap->mesh());
        parts.push_back(keep.back().get());
    }
    MeshSlice slice = Slice(parts, local);
    // Nothing in the scene has been changed up to this point, so a plane that misses leaves no
    // trace.
    if (!slice.Separated())
        return {};
    if (!capMaterial)
        capMaterial = renderer->sharedMaterial();

    World& world = World::Current();
    // Built outside the world and attached only at the end, once its renderer and caps are
    // complete.
    auto piece = std::make_unique<SceneObject>(victim.Name());
    piece->SetLayer(victim.Layer());
    const Transform& from = victim.GetTransform();
    // The local pose is copied and the piece later gets the same parent, so both halves stay
    // exactly where the whole object was.
    piece->GetTransform().SetLocalPosition(from.LocalPosition());
    piece->GetTransform().SetLocalRotation(from.LocalRotation());
    piece->GetTransform().SetLocalScale(from.LocalScale());
    CopyRenderer(*renderer, *piece).SetMesh(Share(std::move(slice.positive.parts[0])));
    renderer->SetMesh(Share(std::move(slice.negative.parts[0])));

    // Earlier caps and the new one, each material's faces kept together in one child per side.
    struct CapPiece {
        std::shared_ptr<Material> material;
        const SliceCapRenderer* original;
        Mesh mesh;
    };
    std::vector<CapPiece> pieceCaps;
    auto addPieceCap = [&](std::shared_ptr<Material> material, const SliceCapRenderer* original, Mesh mesh) {
        if (!HasTriangles(mesh))
            return;
        // Materials are compared by pointer, so two separate instances of the same look stay in
        // separate children. Merged faces keep the `original` of the first cap that used the
        // material.
        for (CapPiece& c : pieceCaps)
            if (c.material == material) {
                c.mesh = Concatenate(c.mesh, mesh);
                return;
            }
        pieceCaps.push_back({std::move(material), original, std::move(mesh)});
    };
    SliceCapRenderer* victimCapForMaterial = nullptr;
    for (size_t i = 0; i < caps.size(); ++i) {
        addPieceCap(caps[i]->sharedMaterial(), caps[i], std::move(slice.positive.parts[i + 1]));
        // The victim keeps an earlier cap only if some of it lies on the negative side; otherwise
        // its whole child object goes.
        if (HasTriangles(slice.negative.parts[i + 1])) {
            caps[i]->SetMesh(Share(std::move(slice.negative.parts[i + 1])));
            // The first surviving cap with the new cap's material is remembered, so the new faces
            // can join it instead of adding a child at every cut.
            if (!victimCapForMaterial && caps[i]->sharedMaterial() == capMaterial)
                victimCapForMaterial = caps[i];
        } else {
            world.Destroy(&caps[i]->Owner());
        }
    }
    // Added after the earlier caps, so it merges into one with the same material. The null
    // original marks a cap with no renderer to copy from.
    addPieceCap(capMaterial, nullptr, std::move(slice.positive.cap));

    // A separated mesh may still have no cap triangles, for example an open one whose outlines did
    // not close.
    if (HasTriangles(slice.negative.cap)) {
        if (victimCapForMaterial) {
            victimCapForMaterial->SetMesh(
                Share(Concatenate(*victimCapForMaterial->mesh(), slice.negative.cap)));
        } else {
            SceneObject& child = world.CreateObject("Cap", &victim);
            child.SetLayer(victim.Layer());
            auto& cap = child.AddComponent<SliceCapRenderer>();
            cap.SetSharedMaterial(capMaterial);
            cap.SetMesh(Share(std::move(slice.negative.cap)));
        }
    }
    for (CapPiece& c : pieceCaps) {
        auto child = std::make_unique<SceneObject>(c.original ? c.original->Owner().Name() : "Cap");
        child->SetLayer(victim.Layer());
        // An earlier cap passes on its renderer's fields and enabled state, while a cap new to
        // this cut starts from a fresh renderer.
        if (c.original) {
            CopyRenderer(*c.original, *child).SetMesh(Share(std::move(c.mesh)));
        } else {
            auto& cap = child->AddComponent<SliceCapRenderer>();
            cap.SetSharedMaterial(c.material);
            cap.SetMesh(Share(std::move(c.mesh)));
        }
        // The caps join the piece before it is attached, so the piece enters the world whole.
        Cloner::AppendChild(*piece, std::move(child));
    }
    // The world takes ownership here, and the returned reference is what the caller receives.
    SceneObject& attached = world.Attach(std::move(piece), victim.Parent(), victim.GetScene());
    return {&victim, &attached};
}

} // namespace engine
