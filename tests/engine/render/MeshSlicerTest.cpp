/*
 * Cuts meshes and scene objects with planes and judges the results by geometry instead of by
 * expected vertex lists. Meshes are flattened into triangles, from which the helpers measure what
 * must hold after a cut: a body together with its cap is closed, the volumes add up to the whole,
 * and points lie on the right side of the plane. The first tests call MeshSlicer::Slice on bare
 * meshes. The fixture tests call SliceObject, where transforms, materials, cap children and the
 * new sibling matter as well.
 */
#include "engine/render/MeshSlicer.h"

#include "engine/core/Transform.h"
#include "engine/platform/TestWorld.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SliceCapRenderer.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

namespace engine {
namespace {

using Triangle = std::array<glm::vec3, 3>;

// Joins several meshes into one triangle list, so a body and its cap can be measured as a single
// surface. An empty mesh adds nothing, because i + 2 < size fails at once. A mirroring toWorld
// would reverse the winding and with it the sign of Volume.
std::vector<Triangle> TrianglesOf(const std::vector<const Mesh*>& meshes,
                                  const glm::mat4& toWorld = glm::mat4(1.f)) {
    std::vector<Triangle> out;
    for (const Mesh* m : meshes)
        for (size_t i = 0; i + 2 < m->Indices().size(); i += 3) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                t[k] = glm::vec3(toWorld * glm::vec4(m->Positions()[m->Indices()[i + k]], 1.f));
            out.push_back(t);
        }
    return out;
}

// Directed edges that no face runs the other way: none on a closed, consistently wound surface. Points
// are compared on a micrometre grid: cut points are computed, so their copies agree only up to rounding.
int OpenEdges(const std::vector<Triangle>& triangles) {
    using Key = std::tuple<long, long, long, long, long, long>;
    // For example, 0.5 becomes 500000. Copies that differ by far less than a micrometre normally
    // share a cell.
    auto grid = [](float x) { return std::lround(static_cast<double>(x) * 1e6); };
    std::map<Key, int> balance;
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k) {
            const glm::vec3 a = t[k], b = t[(k + 1) % 3];
            // An edge adds one to its own key and takes one from the reversed key, so two
            // neighbours that run it in opposite directions cancel to zero. An edge without a
            // partner leaves +1 and -1, and counting the positive entries below reports it once.
            // An edge whose ends share a cell cancels itself.
            ++balance[{grid(a.x), grid(a.y), grid(a.z), grid(b.x), grid(b.y), grid(b.z)}];
            --balance[{grid(b.x), grid(b.y), grid(b.z), grid(a.x), grid(a.y), grid(a.z)}];
        }
    int open = 0;
    for (const auto& [key, count] : balance)
        open += count > 0 ? count : 0;
    return open;
}

// Sums the signed volumes of the tetrahedra between the origin and each triangle. The sum is
// meaningful for a closed surface, where it does not depend on where the origin lies, and it is
// positive when faces wind counter-clockwise seen from outside.
double Volume(const std::vector<Triangle>& triangles) {
    double v = 0.0;
    for (const Triangle& t : triangles)
        v += glm::dot(glm::dvec3(t[0]), glm::cross(glm::dvec3(t[1]), glm::dvec3(t[2]))) / 6.0;
    return v;
}

// Adds up triangle areas without a sign, so a cap with overlapping triangles measures too large
// instead of cancelling out.
double Area(const Mesh& mesh) {
    double a = 0.0;
    for (const Triangle& t : TrianglesOf({&mesh}))
        a += 0.5 * glm::length(glm::cross(glm::dvec3(t[1] - t[0]), glm::dvec3(t[2] - t[0])));
    return a;
}

// Signed distance, positive on the side the normal points to. The normal is scaled to unit length
// here, so cases may give one such as {1, 2, 3}, but a zero normal would yield NaN.
double Distance(const SlicePlane& plane, const glm::vec3& p) {
    return glm::dot(glm::dvec3(glm::normalize(plane.normal)), glm::dvec3(p - plane.point));
}

// Every vertex keeps its face's own normal (the meshes here are flat-shaded) and a cap faces `outward`.
void ExpectFlatNormals(const Mesh& mesh, const std::string& what) {
    for (size_t i = 0; i + 2 < mesh.Indices().size(); i += 3) {
        const glm::vec3 a = mesh.Positions()[mesh.Indices()[i]], b = mesh.Positions()[mesh.Indices()[i + 1]],
                        c = mesh.Positions()[mesh.Indices()[i + 2]];
        const glm::vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-6f)
            continue; // a sliver's face too small to have a reliable direction
        // A dot product of 0.999 between unit vectors allows about 2.6 degrees. A failed ASSERT
        // returns from this helper alone, so the calling test carries on.
        for (int k = 0; k < 3; ++k)
            ASSERT_GT(glm::dot(glm::normalize(n), mesh.Normals()[mesh.Indices()[i + k]]), 0.999f) << what;
    }
}

// A prism over an outline in xy from z = 0 to z = 1. `loops` are the outline (counter-clockwise outer
// boundaries, clockwise holes) by index into `points`; `faces` are convex polygons tiling it.
Mesh Prism(const std::vector<glm::vec2>& points, const std::vector<std::vector<int>>& loops,
           const std::vector<std::vector<int>>& faces) {
    std::vector<glm::vec3> positions, normals;
    // Each triangle gets three vertices of its own, all with the face normal, which keeps the
    // shading flat. The points must run counter-clockwise seen from outside and must not be
    // collinear, or normalize would divide by zero.
    auto add = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c) {
        const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
        positions.insert(positions.end(), {a, b, c});
        normals.insert(normals.end(), {n, n, n});
    };
    auto at = [&](int i, float z) { return glm::vec3(points[i], z); };
    for (const auto& loop : loops)
        for (size_t i = 0; i < loop.size(); ++i) {
            const int a = loop[i], b = loop[(i + 1) % loop.size()];
            // The wall over edge a to b is two triangles. With the solid to the left of the edge
            // they face outwards: for (0, 0) to (2, 0) the normal is (0, -1, 0). A clockwise hole
            // loop also has the solid on its left, so its walls face into the hole.
            add(at(a, 0), at(b, 0), at(b, 1));
            add(at(a, 0), at(b, 1), at(a, 1));
        }
    for (const auto& face : faces)
        for (size_t i = 1; i + 1 < face.size(); ++i) {
            // A fan from the first corner covers the polygon correctly only if it is convex. The
            // bottom copy swaps the last two corners so that it faces -z.
            add(at(face[0], 1), at(face[i], 1), at(face[i + 1], 1));
            add(at(face[0], 0), at(face[i + 1], 0), at(face[i], 0));
        }
    std::vector<uint32_t> indices(positions.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return Mesh(positions, normals, indices);
}

// An L: a 2 x 1 foot with a 1 x 1 arm on its left end, so any cut across z has a concave outline.
Mesh LPrism() {
    // The L is split along the diagonal from outer corner 0 to inner corner 3 into two convex
    // quads of area 1.5 each. Both use outline points alone; a split into two rectangles would
    // need a point at (0, 1) that the wall lacks, and OpenEdges would report the mismatch.
    return Prism({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, {{0, 1, 2, 3, 4, 5}},
                 {{0, 1, 2, 3}, {0, 3, 4, 5}});
}

// A 4 x 4 square with a 2 x 2 square hole.
Mesh FramePrism() {
    // The second loop lists the hole clockwise. Four trapezoids of area 3 tile the frame, giving
    // an area of 16 - 4 = 12 and, at depth 1, a volume of 12.
    return Prism({{-2, -2}, {2, -2}, {2, 2}, {-2, 2}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}},
                 {{0, 1, 2, 3}, {7, 6, 5, 4}}, {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}});
}

// Two unit cubes two apart in one mesh.
Mesh TwoCubes() {
    const Mesh a = Mesh::MakeBox();
    std::vector<glm::vec3> positions, normals = a.Normals();
    for (const glm::vec3& p : a.Positions())
        positions.push_back(p - glm::vec3(1, 0, 0));
    for (const glm::vec3& p : a.Positions())
        positions.push_back(p + glm::vec3(1, 0, 0));
    normals.insert(normals.end(), a.Normals().begin(), a.Normals().end());
    // The indices simply count up, which needs MakeBox to list its vertices triangle by triangle,
    // with none shared.
    std::vector<uint32_t> indices(positions.size());
    for (uint32_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    return Mesh(positions, normals, indices);
}

// A volume cannot be negative, so -1 cannot clash with a real expectation.
constexpr double kUnknown = -1.0;

struct CutCase {
    const char* name;
    Mesh mesh;
    SlicePlane plane;
    double positiveVolume; // kUnknown: only the sum is checked
    double capArea;        // < 0: not checked
};

TEST(MeshSlicerTest, CutsGiveTwoClosedHalvesOnTheirSidesThatAddUpToTheWhole) {
    const glm::vec3 o(0.f);
    // The expected halves come from measured meshes, since a faceted sphere holds less than the
    // round formula gives. This needs the primitives to match the sphere and capsule built in the
    // cases below.
    const double sphere = Volume(TrianglesOf({Mesh::Primitive(PrimitiveType::Sphere).get()}));
    const double capsule = Volume(TrianglesOf({Mesh::Primitive(PrimitiveType::Capsule).get()}));
    // positiveVolume is the part the normal points to. The cube cut at y = 0.3 leaves a slab 0.2
    // thick there. The plane through three corners cuts off a tetrahedron with three legs of 1, so
    // its volume is 1/6, and its cap is an equilateral triangle of side sqrt(2) with area
    // sqrt(3)/2. The frame cut at x = 0 crosses two bars, each with a 1 x 1 section, so its caps
    // total 2.
    const CutCase cases[] = {
        {"cube through the middle", Mesh::MakeBox(), {o, {0, 1, 0}}, 0.5, 1.0},
        {"cube off centre", Mesh::MakeBox(), {{0, 0.3f, 0}, {0, 1, 0}}, 0.2, 1.0},
        {"cube obliquely through the centre", Mesh::MakeBox(), {o, {1, 2, 3}}, 0.5, -1},
        {"cube through two opposite edges", Mesh::MakeBox(), {o, {1, 0, -1}}, 0.5, std::sqrt(2.0)},
        {"cube through three corners",
         Mesh::MakeBox(),
         {{0.5f, 0.5f, -0.5f}, {1, 1, 1}},
         1.0 / 6,
         std::sqrt(3.0) / 2},
        {"cube, a sliver off one face", Mesh::MakeBox(), {{0.499f, 0, 0}, {1, 0, 0}}, 0.001, 1.0},
        {"sphere", Mesh::MakeSphere(0.5f, 12, 8), {o, {0.3f, 1, -0.2f}}, sphere / 2, -1},
        {"sphere near its bottom pole",
         Mesh::MakeSphere(0.5f, 12, 8),
         {{0, -0.48f, 0}, {0, -1, 0}},
         kUnknown,
         -1},
        {"capsule across its axis", Mesh::MakeCapsule(0.5f, 2.f, 12, 3), {o, {0, -1, 0}}, capsule / 2, -1},
        {"L across, a concave outline", LPrism(), {{0, 0, 0.5f}, {0, 0, 1}}, 1.5, 3.0},
        {"L along its step face", LPrism(), {{0, 1, 0}, {0, 1, 0}}, 1.0, 1.0},
        {"frame across, an outline with a hole", FramePrism(), {{0, 0, 0.5f}, {0, 0, -1}}, 6.0, 12.0},
        {"frame along, two outlines", FramePrism(), {o, {1, 0, 0}}, 6.0, 2.0},
        {"two cubes, two outlines", TwoCubes(), {o, {0, 0, 1}}, 1.0, 2.0},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshSlice slice = MeshSlicer::Slice(c.mesh, c.plane);
        ASSERT_TRUE(slice.Separated());
        const double whole = Volume(TrianglesOf({&c.mesh}));
        // Relative to the volume, so that the frame of 12 and the unit cube are held to the same
        // precision.
        const double tolerance = 1e-4 * std::abs(whole);
        struct Side {
            const SlicedSide& side;
            double sign;
            double volume;
        };
        double total = 0.0;
        // The negative side's expected volume is what remains of the whole. For kUnknown that
        // difference means nothing, and the check below skips it.
        for (const Side& s : {Side{slice.positive, 1.0, c.positiveVolume},
                              Side{slice.negative, -1.0, whole - c.positiveVolume}}) {
            SCOPED_TRACE(s.sign > 0 ? "positive side" : "negative side");
            ASSERT_EQ(s.side.parts.size(), 1u);
            // The body alone is open along the cut. The joined list closes only if the cap has the
            // same rim points as the body and runs the rim the other way.
            const std::vector<Triangle> closed = TrianglesOf({&s.side.parts[0], &s.side.cap});
            EXPECT_EQ(OpenEdges(closed), 0);
            total += Volume(closed);
            if (c.positiveVolume != kUnknown) {
                EXPECT_NEAR(Volume(closed), s.volume, tolerance);
            }
            if (c.capArea >= 0) {
                EXPECT_NEAR(Area(s.side.cap), c.capArea, 1e-4);
            }
            // Multiplying by the sign lets one comparison serve both sides; the small negative
            // bound leaves room for rounding at points on the cut.
            for (const Triangle& t : TrianglesOf({&s.side.parts[0]}))
                for (const glm::vec3& p : t)
                    ASSERT_GE(Distance(c.plane, p) * s.sign, -1e-5);
            for (const Triangle& t : TrianglesOf({&s.side.cap}))
                for (const glm::vec3& p : t)
                    ASSERT_NEAR(Distance(c.plane, p), 0.0, 1e-5);
            ExpectFlatNormals(s.side.parts[0], "body");
            ExpectFlatNormals(s.side.cap, "cap");
            // A cap faces out of its own half, so the positive side's cap points against the plane
            // normal, hence -s.sign.
            for (const glm::vec3& n : s.side.cap.Normals())
                ASSERT_GT(glm::dot(n, glm::normalize(c.plane.normal)) * -s.sign, 0.999f);
        }
        EXPECT_NEAR(total, whole, tolerance);
    }
}

TEST(MeshSlicerTest, APlaneThatDoesNotSeparateTheMeshLeavesItWholeOnOneSide) {
    const Mesh cube = Mesh::MakeBox();
    const size_t all = cube.Indices().size();
    // onPositive says which side holds the whole cube. With the plane at y = 2 facing up the cube
    // lies behind it, so it is negative; along the top face, turning the normal inwards moves the
    // cube to the positive side. A zero normal defines no side, and the mesh is expected on the
    // negative one.
    const struct {
        const char* name;
        SlicePlane plane;
        bool onPositive;
    } cases[] = {
        {"beside it", {{0, 2, 0}, {0, 1, 0}}, false},
        {"along its top face, facing out", {{0, 0.5f, 0}, {0, 1, 0}}, false},
        {"along its top face, facing in", {{0, 0.5f, 0}, {0, -1, 0}}, true},
        {"touching one corner", {{0.5f, 0.5f, 0.5f}, {1, 1, 1}}, false},
        {"within rounding of a face", {{0.5f + 1e-7f, 0, 0}, {-1, 0, 0}}, true},
        {"no normal", {{0, 0, 0}, {0, 0, 0}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshSlice slice = MeshSlicer::Slice(cube, c.plane);
        EXPECT_FALSE(slice.Separated());
        const SlicedSide& full = c.onPositive ? slice.positive : slice.negative;
        const SlicedSide& empty = c.onPositive ? slice.negative : slice.positive;
        // An unchanged index count shows that no triangle was split or dropped, even where the
        // plane touches the mesh.
        EXPECT_EQ(full.parts[0].Indices().size(), all);
        EXPECT_FALSE(empty.HasGeometry());
        EXPECT_TRUE(full.cap.Indices().empty());
    }
}

class MeshSliceObjectTest : public ::testing::Test {
protected:
    // No mesh is set here: the tests rely on the renderer's default being a unit cube, as the
    // expected volumes show.
    MeshRenderer& MakeBox(const std::string& name = "Crate") {
        MeshRenderer& r = world_.Add<MeshRenderer>(name);
        r.SetSharedMaterial(body_);
        return r;
    }
    // Collects the body mesh and the caps of direct children. A cap marked for destruction can
    // still be listed as a child, and counting it would spoil the edge balance. The object must
    // have a MeshRenderer, and the pointers are borrowed from the components.
    static std::vector<const Mesh*> MeshesOf(const SceneObject& o) {
        std::vector<const Mesh*> out{o.GetComponent<MeshRenderer>()->mesh().get()};
        for (const auto& child : o.Children())
            if (auto* cap = child->GetComponent<SliceCapRenderer>(); cap && !child->IsMarkedForDestruction())
                out.push_back(cap->mesh().get());
        return out;
    }
    // Applies the parent's matrix to the caps as well, which is right only while cap children sit
    // at the parent's origin without rotation or scale of their own.
    static std::vector<Triangle> WorldTriangles(const SceneObject& o) {
        return TrianglesOf(MeshesOf(o), o.GetTransform().LocalToWorldMatrix());
    }
    TestWorld world_;
    std::shared_ptr<Material> body_ = std::make_shared<Material>(Material::kLit);
    std::shared_ptr<Material> inside_ = std::make_shared<Material>(Material::kUnlit);
};

TEST_F(MeshSliceObjectTest, TheVictimKeepsItsComponentsAndANewSiblingTakesThePositiveSide) {
    SceneObject& parent = world_.CreateObject("Level");
    MeshRenderer& renderer = world_.Add<MeshRenderer>("Crate", &parent);
    renderer.SetSharedMaterial(body_);
    renderer.SortingOrder = 3;
    SceneObject& victim = renderer.Owner();
    victim.SetLayer(5);
    Light& light = victim.AddComponent<Light>();
    victim.GetTransform().SetLocalPosition({1, 2, 3});

    // The cut point is given in world space, so {1, 2, 3} is the centre of the moved crate. The
    // result lists the victim first, with the negative side, then the new piece.
    const std::vector<SceneObject*> halves = MeshSlicer::SliceObject(victim, {1, 2, 3}, {1, 0, 0}, inside_);

    ASSERT_EQ(halves.size(), 2u);
    EXPECT_EQ(halves[0], &victim);
    EXPECT_EQ(victim.GetComponent<Light>(), &light);
    EXPECT_EQ(victim.GetComponent<MeshRenderer>(), &renderer);
    SceneObject& piece = *halves[1];
    EXPECT_NE(&piece, &victim);
    EXPECT_EQ(piece.Parent(), &parent);
    EXPECT_EQ(piece.Layer(), 5);
    EXPECT_EQ(piece.GetComponent<Light>(), nullptr);
    EXPECT_EQ(piece.GetTransform().Position(), glm::vec3(1, 2, 3));
    MeshRenderer* copy = piece.GetComponent<MeshRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsActiveAndEnabled());
    EXPECT_EQ(copy->sharedMaterial(), body_);
    EXPECT_EQ(copy->SortingOrder, 3);
    // Mesh bounds are in local space, where the cut lies at x = 0 although the crate stands at x =
    // 1 in the world.
    EXPECT_LE(renderer.mesh()->GetBounds().max.x, 1e-5f);
    EXPECT_GE(copy->mesh()->GetBounds().min.x, -1e-5f);
    for (SceneObject* half : halves) {
        auto caps = half->GetComponentsInChildren<SliceCapRenderer>();
        ASSERT_EQ(caps.size(), 1u);
        EXPECT_EQ(caps[0]->sharedMaterial(), inside_);
        EXPECT_TRUE(caps[0]->IsActiveAndEnabled());
        EXPECT_EQ(OpenEdges(WorldTriangles(*half)), 0);
        EXPECT_NEAR(Volume(WorldTriangles(*half)), 0.5, 1e-5);
    }
}

TEST_F(MeshSliceObjectTest, WithoutACapMaterialTheCapTakesTheRenderersOwnAndAnInstanceIsNotShared) {
    MeshRenderer& renderer = MakeBox();
    // Calling material() gives the renderer an instance of its own, and the colour marks it so
    // that its copy can be recognised on the new piece.
    renderer.material()->SetColor(Color(1, 0, 0, 1));
    const std::vector<SceneObject*> halves =
        MeshSlicer::SliceObject(renderer.Owner(), {0, 0, 0}, {0, 1, 0}, nullptr);
    ASSERT_EQ(halves.size(), 2u);
    MeshRenderer& copy = *halves[1]->GetComponent<MeshRenderer>();
    // Sharing one instance would let a later colour change on one half show on the other, so the
    // new piece needs a separate material with equal values.
    EXPECT_NE(copy.sharedMaterial(), renderer.sharedMaterial());
    EXPECT_EQ(copy.DrawMaterial().color(), Color(1, 0, 0, 1));
    EXPECT_EQ(halves[0]->GetComponentInChildren<SliceCapRenderer>()->sharedMaterial(),
              renderer.sharedMaterial());
}

TEST_F(MeshSliceObjectTest, AMissLeavesTheObjectAsItWasAndMakesNothing) {
    MeshRenderer& renderer = MakeBox();
    const std::shared_ptr<const Mesh> before = renderer.mesh();
    SceneObject& plain = world_.CreateObject("No renderer");
    // Counted after both objects exist, so an equal count at the end shows that no sibling was
    // left behind.
    const size_t roots = world_.ActiveScene().Roots().size();
    EXPECT_TRUE(MeshSlicer::SliceObject(renderer.Owner(), {0, 3, 0}, {0, 1, 0}, inside_).empty());
    EXPECT_TRUE(MeshSlicer::SliceObject(renderer.Owner(), {0, 0, 0}, {0, 0, 0}, inside_).empty());
    EXPECT_TRUE(MeshSlicer::SliceObject(plain, {0, 0, 0}, {0, 1, 0}, inside_).empty());
    // A zero scale makes the matrix singular. The plane at x = 0 would otherwise cross the box, so
    // the empty result comes from the scale and not from a miss.
    renderer.GetTransform().SetLocalScale({1, 0, 1});
    EXPECT_TRUE(MeshSlicer::SliceObject(renderer.Owner(), {0, 0, 0}, {1, 0, 0}, inside_).empty());
    EXPECT_EQ(renderer.mesh(), before);
    EXPECT_EQ(renderer.Owner().ChildCount(), 0u);
    EXPECT_EQ(world_.ActiveScene().Roots().size(), roots);
}

TEST_F(MeshSliceObjectTest, AWorldPlaneCutsARotatedScaledObjectWhereItIsInTheWorld) {
    MeshRenderer& renderer = MakeBox();
    Transform& t = renderer.GetTransform();
    t.SetPosition({10, 0, 0});
    t.SetEulerAngles({0, 90, 30});
    t.SetLocalScale({4, 1, 0.5f});
    // Oblique to the stretched axis, so a normal carried over without the scale would tilt the cut.
    const SlicePlane world{{10.5f, 0.2f, 0.3f}, glm::normalize(glm::vec3(1, 0.5f, 2))};
    // Measured before the cut, because the victim's renderer shows only its own half afterwards.
    const double whole = Volume(WorldTriangles(renderer.Owner()));

    const std::vector<SceneObject*> halves =
        MeshSlicer::SliceObject(renderer.Owner(), world.point, world.normal, inside_);

    ASSERT_EQ(halves.size(), 2u);
    double total = 0.0;
    for (size_t i = 0; i < 2; ++i) {
        // halves[0] is the victim on the negative side, so its distances are flipped before the
        // comparison.
        const double sign = i == 0 ? -1.0 : 1.0;
        const std::vector<Triangle> triangles = WorldTriangles(*halves[i]);
        EXPECT_EQ(OpenEdges(triangles), 0);
        total += Volume(triangles);
        for (const Triangle& tri : triangles)
            for (const glm::vec3& p : tri)
                ASSERT_GE(Distance(world, p) * sign, -1e-4);
        const SliceCapRenderer* cap = halves[i]->GetComponentInChildren<SliceCapRenderer>();
        ASSERT_NE(cap, nullptr);
        // Uses the cap's own matrix, unlike WorldTriangles, so a cap child placed away from its
        // half would show up here.
        for (const Triangle& tri : TrianglesOf({cap->mesh().get()}, cap->GetTransform().LocalToWorldMatrix()))
            for (const glm::vec3& p : tri)
                ASSERT_NEAR(Distance(world, p), 0.0, 1e-4);
    }
    EXPECT_NEAR(total, whole, 1e-4);
    // The unit cube scaled by 4, 1 and 0.5 has volume 2; rotation and position do not change it.
    EXPECT_NEAR(whole, 2.0, 1e-4);
}

TEST_F(MeshSliceObjectTest, ASecondCutCutsTheFirstCapsToo) {
    MeshRenderer& renderer = MakeBox();
    SceneObject& victim = renderer.Owner();
    const std::vector<SceneObject*> first = MeshSlicer::SliceObject(victim, {0, 0, 0}, {1, 0, 0}, inside_);
    ASSERT_EQ(first.size(), 2u);
    const std::vector<SceneObject*> second =
        MeshSlicer::SliceObject(victim, {0, 0.25f, 0}, {0, 1, 0}, inside_);
    ASSERT_EQ(second.size(), 2u);

    // The first cut leaves 0.5 on each side. The second, at y = 0.25, splits the victim's half
    // into 0.5 * 0.75 = 0.375 below and 0.5 * 0.25 = 0.125 above, while first[1] stays as it was.
    const struct {
        SceneObject* half;
        double volume;
    } pieces[] = {{first[1], 0.5}, {second[0], 0.375}, {second[1], 0.125}};
    for (const auto& p : pieces) {
        EXPECT_EQ(OpenEdges(WorldTriangles(*p.half)), 0);
        EXPECT_NEAR(Volume(WorldTriangles(*p.half)), p.volume, 1e-5);
        // The caps of both cuts share a material, so they share one child.
        EXPECT_EQ(p.half->GetComponentsInChildren<SliceCapRenderer>().size(), 1u);
    }
}

} // namespace
} // namespace engine
