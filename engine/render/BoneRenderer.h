#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

// One rigid piece of a character, carried by a bone (a child transform).
struct BonePart {
    Ref<Transform> Bone;                 // empty: the renderer's own transform
    PrimitiveType Mesh = PrimitiveType::Box;
    glm::vec3 Offset{0.f};               // in the bone's space
    glm::vec3 Rotation{0.f};             // Euler degrees, in the bone's space
    glm::vec3 Size{1.f};
    Color Tint = Color::White();

    void Reflect(Fields& f);
};

// A character drawn from pieces that follow its bones, so animating the child transforms (limbs)
// moves the picture. Every piece uses the renderer's material, tinted.
class BoneRenderer : public Renderer {
public:
    std::vector<BonePart> Parts;

    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    void Reflect(Fields& f) override;

private:
    glm::mat4 PartMatrix(const BonePart& part) const;
};

} // namespace engine
