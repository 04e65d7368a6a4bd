#pragma once

#include "engine/render/MeshRenderer.h"

namespace engine {

// Draws the faces a cut opened, on a child of the cut object, so they can have a material of their
// own. Being its own type is how a later cut tells these faces from the rest of the children and cuts
// them along with the object's mesh.
class SliceCapRenderer final : public MeshRenderer {};

} // namespace engine
