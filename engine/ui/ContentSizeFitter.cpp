/*
 * Sizes a rectangle to the minimum or preferred size that LayoutElement reports for its object,
 * one axis at a time; an unconstrained axis is left as it is. Fit goes through the two virtual
 * setters, so a derived widget that overrides either has its version used by Fit as well.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/Fields.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_COMPONENT(ContentSizeFitter);

RectTransform& ContentSizeFitter::Rectangle() const {
    return RequireRectTransform(Owner());
}

void ContentSizeFitter::FitAxis(int axis, FitMode mode) {
    if (mode == FitMode::Unconstrained)
        return;
    const glm::vec2 wanted = mode == FitMode::MinSize ? LayoutElement::MinSizeOf(Owner())
                                                      : LayoutElement::PreferredSizeOf(Owner());
    RectTransform& rect = Rectangle();
    // An axis already at the wanted size is not set again.
    if (rect.GetRect().Size()[axis] != wanted[axis])
        rect.SetSizeWithCurrentAnchors(axis == 0 ? RectAxis::Horizontal : RectAxis::Vertical, wanted[axis]);
}

void ContentSizeFitter::Fit() {
    // Width first, so the height is asked for with the new width in place, as wrapped text needs.
    SetLayoutHorizontal();
    SetLayoutVertical();
}

void ContentSizeFitter::SetLayoutHorizontal() {
    FitAxis(0, HorizontalFit);
}
void ContentSizeFitter::SetLayoutVertical() {
    FitAxis(1, VerticalFit);
}

void ContentSizeFitter::RebuildImmediate() {
    World::Current().Service<CanvasSystem>().RebuildImmediate(World::Current(), Rectangle());
}

void ContentSizeFitter::Reflect(Fields& f) {
    f("HorizontalFit", HorizontalFit).Alias("horizontalFit");
    f("VerticalFit", VerticalFit).Alias("verticalFit");
}

} // namespace engine
