/*
 * Shared behaviour of drawable interface components: combining colours, fading, and default bounds
 * and hit tests that both rest on the object's RectTransform. Subclasses can override the virtual
 * ones where the rectangle is not enough.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Color Graphic::DrawColor(const Color& base, float alpha) const {
    return {base.r * tint_.r, base.g * tint_.g, base.b * tint_.b, base.a * tint_.a * alpha};
}

std::shared_ptr<Tween<float>> Graphic::Fade(float to, float duration) {
    // Each step rereads the colour and replaces just its alpha, so red, green and blue set during
    // the fade survive.
    auto tween = Tweens::To<float>(GetColor().a, to, duration, [this](float alpha) {
        Color c = GetColor();
        c.a = alpha;
        SetColor(c);
    });
    // The callback holds a bare this, so the tween must not outlive the graphic.
    tween->SetTarget(this);
    return tween;
}

Canvas* Graphic::GetCanvas() const {
    return Owner().GetComponentInParent<Canvas>(true);
}

Rect Graphic::DrawBounds() const {
    return GetRectTransform().GetRect();
}

RectTransform& Graphic::GetRectTransform() const {
    return RequireRectTransform(Owner());
}

bool Graphic::HitTest(glm::vec2 screenPoint, const Camera* camera) const {
    return GetRectTransform().ContainsScreenPoint(screenPoint, camera);
}

void Graphic::OnCreate() {
    GetRectTransform();
}

void Graphic::Reflect(Fields& f) {
    f("Color", color_).Alias("color");
    f("RaycastTarget", RaycastTarget).Alias("raycastTarget");
}

} // namespace engine
