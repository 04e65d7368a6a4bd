#pragma once

#include "engine/render/Mesh.h"

#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class Material;
class SceneObject;

// A plane through `point`; `normal` (any length but zero) points to the positive side.
struct SlicePlane {
    glm::vec3 point{0.f};
    glm::vec3 normal{0.f, 1.f, 0.f};
};

// What lies on one side of the plane.
struct SlicedSide {
    // One mesh per part given to the slice, in the same order; a part may have nothing on this side.
    std::vector<Mesh> parts;
    // The faces that close the side where the plane cut it open, facing away from the side.
    Mesh cap;

    bool HasGeometry() const;
};

struct MeshSlice {
    SlicedSide positive;
    SlicedSide negative;

    // Both sides got some of the surface: a real cut, not a plane beside or along the mesh.
    bool Separated() const { return positive.HasGeometry() && negative.HasGeometry(); }
};

// Cuts meshes in two by a plane, and scene objects with them.
//
// A triangle that crosses the plane is split at the crossing points; normals are interpolated along the
// split edges, so a flat face keeps its normal. A point within a small tolerance of the plane (relative
// to the mesh's size) counts as on it, which keeps a plane through corners or along faces from making
// slivers of rounding error; a face lying in the plane belongs to the side its back faces. The openings
// each side is left with are found from its edges in the plane that no other face of the side shares,
// chained into outlines and triangulated (holes and concave outlines included), so a closed mesh gives
// two closed halves.
class MeshSlicer {
public:
    // `plane` is in the mesh's own space.
    static MeshSlice Slice(const Mesh& mesh, const SlicePlane& plane);
    // Several meshes of one surface (a body and the caps of earlier cuts) cut together, so that the
    // outlines run across all of them.
    static MeshSlice Slice(std::span<const Mesh* const> parts, const SlicePlane& plane);

    // Cuts the object's MeshRenderer mesh by a plane in world space. The object keeps the negative side
    // (behind the normal) and all its components; a new object, a sibling with the same local pose,
    // gets the positive side in a copy of the renderer. Each side's cut faces are drawn by a child
    // SliceCapRenderer with `capMaterial` (the renderer's own material when null); caps of earlier cuts
    // are cut along with the mesh. Returns {victim, new object}, or nothing (the object unchanged)
    // when it has no MeshRenderer, the normal or the object's scale is zero, or the plane does not
    // separate the mesh.
    static std::vector<SceneObject*> SliceObject(SceneObject& victim, glm::vec3 worldAnchor,
                                                 glm::vec3 worldNormal,
                                                 std::shared_ptr<Material> capMaterial);
};

} // namespace engine
