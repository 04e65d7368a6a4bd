#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Input.h"
#include "engine/core/Ref.h"

#include <glm/vec2.hpp>

namespace engine {

class Camera;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, WorldSpace };
ENGINE_ENUM_NAMES(CanvasRenderMode, "ScreenSpaceOverlay", "WorldSpace");

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
ENGINE_ENUM_NAMES(CanvasScaleMode, "ConstantPixelSize", "ScaleWithScreenSize");

// How ScaleWithScreenSize fits the reference resolution to a screen of another shape: by the blend of
// MatchWidthOrHeight; Expand, the largest scale at which the whole reference still fits (the canvas
// is never narrower nor shorter than the reference, so a layout made for it is never cut); Shrink,
// the smallest at which the reference covers the screen.
enum class CanvasScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };
ENGINE_ENUM_NAMES(CanvasScreenMatchMode, "MatchWidthOrHeight", "Expand", "Shrink");

// The root of a user interface. An overlay canvas covers the screen: its rectangle is the screen
// divided by the scale factor, scaled back up so that world units are pixels from the bottom-left,
// and it draws over the 3-D scene. A world-space canvas is a rectangle placed in the scene, drawn by
// its camera (the main camera when none is set). A canvas inside another canvas is part of it.
class Canvas : public Component {
public:
    CanvasRenderMode RenderMode = CanvasRenderMode::ScreenSpaceOverlay;
    CanvasScaleMode ScaleMode = CanvasScaleMode::ConstantPixelSize;
    // ScaleWithScreenSize: the layout is made for this screen and scaled to the real one, matching its
    // width (0), its height (1) or a blend in between (geometric, so halfway is fair to both).
    glm::vec2 ReferenceResolution{1080.f, 1920.f};
    float MatchWidthOrHeight = 0.f;
    CanvasScreenMatchMode ScreenMatchMode = CanvasScreenMatchMode::MatchWidthOrHeight;
    // ConstantPixelSize: units per pixel.
    float ScaleFactor = 1.f;
    Ref<Camera> WorldCamera;
    // Overlay canvases draw in this order, higher over lower; ties in hierarchy order.
    int SortingOrder = 0;
    // An overlay canvas that covers only the screen's safe area (InputState::safeArea), scaled to fit
    // it: its anchored controls stay clear of a notch, rounded corners and system bars.
    bool FitSafeArea = false;

    // The scale in use for a screen of that size.
    float ScaleFactorFor(glm::vec2 screenSize) const;
    bool IsRootCanvas() const;
    // The camera that draws and ray casts a world-space canvas; nullptr for an overlay canvas.
    Camera* EventCamera() const;
    RectTransform& GetRectTransform() const;

    // Sizes and places an overlay canvas for the screen (its safe area with FitSafeArea); world-space
    // canvases keep their transform.
    void FitToScreen(glm::vec2 screenSize, const ScreenInsets& safeArea = {});

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
};

} // namespace engine
