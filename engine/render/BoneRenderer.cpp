/*
 * Draws a character as separate primitive meshes, each placed by a matrix made from its bone and
 * the part's own offset, rotation and size. Collect queues one mesh instance per part and, when
 * shadows are on, one caster box around them all. WorldBounds builds that box from the same
 * matrices, so bounds and picture move together.
 */
#include "engine/render/BoneRenderer.h"

#include "engine/core/Fields.h"
#include "engine/render/RenderQueue.h"

#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void BonePart::Reflect(Fields& f) {
    f("Bone", Bone);
    f("Mesh", Mesh);
    f("Offset", Offset);
    f("Rotation", Rotation);
    f("Size", Size);
    f("Tint", Tint);
}

glm::mat4 BoneRenderer::PartMatrix(const BonePart& part) const {
    const Transform* bone = part.Bone.Get();
    const glm::mat4 boneMatrix = (bone ? *bone : GetTransform()).LocalToWorldMatrix();
    // Applied right to left: size, rotation, offset, bone. Size therefore stretches the mesh along
    // its own axes and does not scale Offset.
    return boneMatrix * glm::translate(glm::mat4(1.f), part.Offset) * glm::mat4_cast(Transform::FromEuler(part.Rotation)) *
           glm::scale(glm::mat4(1.f), part.Size);
}

Bounds BoneRenderer::WorldBounds() const {
    Bounds total;
    bool any = false;
    for (const BonePart& part : Parts) {
        const Bounds b = TransformBounds(Mesh::Primitive(part.Mesh)->GetBounds(), PartMatrix(part));
        // The first box replaces the default one, which would otherwise be merged in.
        total = any ? Bounds{glm::min(total.min, b.min), glm::max(total.max, b.max)} : b;
        any = true;
    }
    return total;
}

void BoneRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    const Material& mat = DrawMaterial();
    const ShaderKind shader = mat.Shader();
    for (const BonePart& part : Parts) {
        const std::shared_ptr<const Mesh> mesh = Mesh::Primitive(part.Mesh);
        queue.AddMesh(mesh, shader, mat.transparent(), MakeMeshInstance(PartMatrix(part), mat, part.Tint));
    }
    if (CastShadows && !Parts.empty())
        queue.AddShadowCaster(WorldBounds());
}

void BoneRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("Parts", Parts);
}

ENGINE_COMPONENT(BoneRenderer);

} // namespace engine
