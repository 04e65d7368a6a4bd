#pragma once

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

#include <memory>

namespace engine {

// Draws a sprite in the object's xy plane, its front seen by a camera looking along the object's +z.
// Unlit and blended; a Gradient material shades it from _BottomColor to _TopColor, other materials
// tint it with _BaseColor. Color multiplies either.
class SpriteRenderer : public Renderer {
public:
    std::shared_ptr<Sprite> SpriteAsset; // none: a 1 x 1 rectangle
    Color SpriteColor = Color::White();
    bool FlipX = false;
    bool FlipY = false;

    Bounds WorldBounds() const override;
    void Collect(RenderQueue& queue, const RenderView& view) override;
    const Material& DefaultMaterial() const override;
    void Reflect(Fields& f) override;

private:
    void Corners(glm::vec3 out[4]) const;
};

} // namespace engine
