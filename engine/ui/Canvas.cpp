/*
 * Sizes and places a root overlay canvas so that its layout units map to screen pixels, and
 * chooses the camera used for events on other canvases. ScaleFactorFor gives the pixels per canvas
 * unit, and FitToScreen writes the matching size, scale and position into the RectTransform. While
 * enabled the canvas belongs to the CanvasSystem, and enabling also fits it once to the current
 * screen.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Fields.h"
#include "engine/core/ServiceMembership.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_COMPONENT(Canvas);

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    // Sizes of zero or less have no usable logarithm, so they fall back to the fixed factor, and a
    // factor that is not positive becomes 1. FitToScreen divides by the result.
    if (ScaleMode == CanvasScaleMode::ConstantPixelSize || ReferenceResolution.x <= 0.f ||
        ReferenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f)
        return ScaleFactor > 0.f ? ScaleFactor : 1.f;
    // Blending in log space makes halving and doubling weigh the same. With a 1920x1080 reference
    // and a 960x1080 screen, w is -1 and h is 0: Expand gives 0.5, Shrink gives 1, and a match of
    // 0.5 gives 2^-0.5, about 0.71.
    const float w = std::log2(screen.x / ReferenceResolution.x);
    const float h = std::log2(screen.y / ReferenceResolution.y);
    switch (ScreenMatchMode) {
    case CanvasScreenMatchMode::Expand:
        return std::exp2(std::min(w, h));
    case CanvasScreenMatchMode::Shrink:
        return std::exp2(std::max(w, h));
    case CanvasScreenMatchMode::MatchWidthOrHeight:
        break;
    }
    return std::exp2(w + (h - w) * MatchWidthOrHeight);
}

// The whole parent chain is searched, so a canvas nested several levels below another is not a
// root.
bool Canvas::IsRootCanvas() const {
    for (SceneObject* o = Owner().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>())
            return false;
    return true;
}

Camera* Canvas::EventCamera() const {
    // An overlay canvas is laid out directly in screen pixels, so it has no camera even when
    // WorldCamera is set.
    if (RenderMode == CanvasRenderMode::ScreenSpaceOverlay)
        return nullptr;
    if (Camera* camera = WorldCamera.Get())
        return camera;
    return Camera::main();
}

RectTransform& Canvas::GetRectTransform() const {
    return RequireRectTransform(Owner());
}

void Canvas::FitToScreen(glm::vec2 screenSize, const ScreenInsets& safeArea) {
    if (RenderMode != CanvasRenderMode::ScreenSpaceOverlay || !IsRootCanvas())
        return;
    RectTransform& rect = GetRectTransform();
    // The area covered, in pixels from the bottom-left: the screen, or the part of it inside the insets.
    glm::vec2 origin(0.f);
    glm::vec2 screen = screenSize;
    if (FitSafeArea) {
        // Negative insets count as zero, so the area never grows past the screen.
        const glm::vec2 low(std::max(safeArea.left, 0.f), std::max(safeArea.bottom, 0.f));
        const glm::vec2 high(std::max(safeArea.right, 0.f), std::max(safeArea.top, 0.f));
        // Insets that would leave less than one pixel on either axis are ignored and the full
        // screen is used.
        if (screenSize.x - low.x - high.x >= 1.f && screenSize.y - low.y - high.y >= 1.f) {
            origin = low;
            screen = screenSize - low - high;
        }
    }
    // The scale comes from the area left inside the insets, not from the full screen.
    const float scale = ScaleFactorFor(screen);
    // Each property is written only when it differs, so fitting again to an unchanged screen sets
    // nothing.
    if (rect.AnchorMin() != glm::vec2(0.f))
        rect.SetAnchorMin(glm::vec2(0.f));
    if (rect.AnchorMax() != glm::vec2(0.f))
        rect.SetAnchorMax(glm::vec2(0.f));
    if (rect.Pivot() != glm::vec2(0.5f))
        rect.SetPivot(glm::vec2(0.5f));
    // The size is in canvas units; the local scale set below brings it back to pixels.
    if (rect.SizeDelta() != screen / scale)
        rect.SetSizeDelta(screen / scale);
    // For a 1000x2000 screen with insets of 60 at the bottom and 100 at the top, the area is
    // 1000x1840 from (0, 60), so the centre is (500, 980).
    const glm::vec3 centre(origin + screen * 0.5f, 0.f);
    if (rect.LocalRotation() != glm::quat(1, 0, 0, 0))
        rect.SetLocalRotation(glm::quat(1, 0, 0, 0));
    if (rect.LocalScale() != glm::vec3(scale, scale, 1.f))
        rect.SetLocalScale({scale, scale, 1.f});
    // A root's anchored position is its place on the screen.
    if (rect.AnchoredPosition() != glm::vec2(centre))
        rect.SetAnchoredPosition(glm::vec2(centre));
}

void Canvas::OnCreate() {
    GetRectTransform();
}

void Canvas::OnEnable() {
    JoinService<CanvasSystem>(*this);
    World& world = World::Current();
    world.Service<EventSystem>();
    // Fitted here so that the canvas has its size as soon as it is enabled.
    FitToScreen(world.GetInput().screenSize, world.GetInput().safeArea);
}

void Canvas::OnDisable() {
    LeaveService<CanvasSystem>(*this);
}

void Canvas::Reflect(Fields& f) {
    f("RenderMode", RenderMode).Alias("renderMode");
    f("ScaleMode", ScaleMode).Alias("scaleMode");
    f("ReferenceResolution", ReferenceResolution).Alias("referenceResolution");
    f("MatchWidthOrHeight", MatchWidthOrHeight).Alias("matchWidthOrHeight");
    f("ScreenMatchMode", ScreenMatchMode).Alias("screenMatchMode");
    f("ScaleFactor", ScaleFactor).Alias("scaleFactor");
    f("WorldCamera", WorldCamera).Alias("worldCamera");
    f("SortingOrder", SortingOrder).Alias("sortingOrder");
    f("FitSafeArea", FitSafeArea);
}

} // namespace engine
