/*
 * Queues one instance of the chosen mesh, placed by the object's transform and coloured by the
 * material in use, and a shadow caster from its world bounds when CastShadows is set.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderQueue.h"

namespace engine {

std::shared_ptr<const Mesh> MeshRenderer::mesh() const { return mesh_ ? mesh_ : Mesh::Primitive(Primitive); }

Bounds MeshRenderer::WorldBounds() const {
    return TransformBounds(mesh()->GetBounds(), GetTransform().LocalToWorldMatrix());
}

void MeshRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    const std::shared_ptr<const Mesh> m = mesh_ ? mesh_ : Mesh::Primitive(Primitive);
    const Material& mat = DrawMaterial();
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    queue.AddMesh(m, mat.Shader(), mat.transparent(), MakeMeshInstance(model, mat));
    if (CastShadows)
        queue.AddShadowCaster(TransformBounds(m->GetBounds(), model));
}

void MeshRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    // Only the primitive goes through here, under the key "Mesh"; a mesh set by code does not.
    f("Mesh", Primitive);
}

ENGINE_COMPONENT(MeshRenderer);

} // namespace engine
