#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiMesh.h"

#include <glm/mat4x4.hpp>
#include <memory>

namespace engine {

class Canvas;
class Camera;
class RectTransform;

// What a graphic is drawn with: its object's matrix into world space, the alpha of its canvas groups
// and the pixels per local unit on screen (for rasterising text at its real size).
struct GraphicDrawContext {
    glm::mat4 localToWorld{1.f};
    float alpha = 1.f;
    float pixelsPerUnit = 1.f;
    bool snapToPixels = false;
};

// The base of everything the interface draws (images, labels): a colour, a tint that transitions set
// (a button's pressed look) without touching the colour, and whether ray casts can hit it.
class Graphic : public Component {
public:
    bool RaycastTarget = true;

    virtual Color GetColor() const { return color_; }
    virtual void SetColor(const Color& color) { color_ = color; }
    Color Tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    // Colour times tint times the given alpha, as the vertices get it.
    Color DrawColor(const Color& base, float alpha) const;

    // Tweens the colour's alpha from where it is to `to`; the tween ends with the graphic.
    std::shared_ptr<Tween<float>> Fade(float to, float duration);

    // The nearest canvas at or above this object; nullptr outside any.
    Canvas* GetCanvas() const;
    RectTransform& GetRectTransform() const;
    // A ray cast at the screen point hits this graphic (its rectangle) for the canvas's camera.
    virtual bool HitTest(glm::vec2 screenPoint, const Camera* camera) const;

    // Where in its local space the graphic may draw: its rect, or more for what runs past it. The
    // renderer skips a graphic whose bounds are out of sight without populating it.
    virtual Rect DrawBounds() const;
    // Appends the graphic's triangles in world space.
    virtual void Populate(UiMesh& mesh, const GraphicDrawContext& context) const = 0;

    void OnCreate() override;
    void Reflect(Fields& f) override;

protected:
    Color color_ = Color::White();
    Color tint_ = Color::White();
};

} // namespace engine
