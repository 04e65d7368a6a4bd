/*
 * Turns a sprite into one blended quad. Corners places the four corners in the world, for both
 * WorldBounds and Collect; Collect then picks the colours from the material, applies the flips and
 * queues the quad with its distance from the camera.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderQueue.h"

namespace engine {

void SpriteRenderer::Corners(glm::vec3 out[4]) const {
    static const Sprite fallback;
    const Sprite& sprite = SpriteAsset ? *SpriteAsset : fallback;
    // The pivot lands on the local origin: size 2 x 1 with pivot (0.5, 0) spans x from -1 to 1 and
    // y from 0 to 1.
    const glm::vec2 min = -sprite.Pivot * sprite.Size, max = (glm::vec2(1.f) - sprite.Pivot) * sprite.Size;
    const glm::mat4 model = GetTransform().LocalToWorldMatrix();
    // The corners run round the rectangle from the lower left. Collect relies on this order: 0 and
    // 1 take the bottom colour, 2 and 3 the top, and 0 and 2 are opposite, so their midpoint is
    // the centre.
    const glm::vec2 local[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    for (int i = 0; i < 4; ++i)
        out[i] = glm::vec3(model * glm::vec4(local[i], 0.f, 1.f));
}

Bounds SpriteRenderer::WorldBounds() const {
    glm::vec3 c[4];
    Corners(c);
    // Starting from a corner, not from zero, keeps the world origin out of the box.
    Bounds b{c[0], c[0]};
    for (const glm::vec3& p : c) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

void SpriteRenderer::Collect(RenderQueue& queue, const RenderView& view) {
    glm::vec3 c[4];
    Corners(c);
    const Material& mat = DrawMaterial();
    const glm::vec4 tint = SpriteColor.ToVec4();
    glm::vec4 bottom, top;
    if (mat.Shader() == ShaderKind::Gradient) {
        bottom = mat.GetColor(Material::BottomColor).ToVec4() * tint;
        top = mat.GetColor(Material::TopColor).ToVec4() * tint;
    } else {
        bottom = top = mat.color().ToVec4() * tint;
    }
    if (FlipY)
        std::swap(bottom, top);
    const SpriteShape shapeKind = SpriteAsset ? SpriteAsset->Shape : SpriteShape::Rectangle;
    const VertexShape shape = shapeKind == SpriteShape::Circle       ? VertexShape::Disc
                              : shapeKind == SpriteShape::SoftCircle ? VertexShape::SoftDisc
                                                                     : VertexShape::Solid;
    const float s = static_cast<float>(shape);
    // Flipping leaves the corners in place: FlipX mirrors the shape coordinate, while FlipY has
    // swapped the two colours.
    const float fx = FlipX ? -1.f : 1.f;
    const glm::vec3 centre = (c[0] + c[2]) * 0.5f;
    queue.BeginDynamic(glm::length(centre - view.position), SortingOrder);
    queue.AddQuad({c[0], bottom, {-fx, -1}, s}, {c[1], bottom, {fx, -1}, s}, {c[2], top, {fx, 1}, s},
                  {c[3], top, {-fx, 1}, s});
}

const Material& SpriteRenderer::DefaultMaterial() const {
    static const Material unlit(Material::kUnlit);
    return unlit;
}

void SpriteRenderer::Reflect(Fields& f) {
    Renderer::Reflect(f);
    f("Sprite", SpriteAsset);
    f("Color", SpriteColor);
    f("FlipX", FlipX);
    f("FlipY", FlipY);
}

ENGINE_COMPONENT(SpriteRenderer);

} // namespace engine
