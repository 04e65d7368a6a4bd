#pragma once

#include "engine/core/EnumNames.h"
#include "src/ArcadeNamespace.h"

namespace engine {
class RectTransform;
}

namespace arcade::Assistance {

enum class AnchorPreset {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
    HorizontalStretchTop = 9,
    HorizontalStretchMiddle = 10,
    HorizontalStretchBottom = 11,
    VerticalStretchLeft = 12,
    VerticalStretchCenter = 13,
    VerticalStretchRight = 14,
    FullRectStretch = 15,
};
ENGINE_ENUM_NAMES(AnchorPreset, "TopLeft", "TopCenter", "TopRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "BottomLeft", "BottomCenter", "BottomRight", "HorizontalStretchTop",
                  "HorizontalStretchMiddle", "HorizontalStretchBottom", "VerticalStretchLeft",
                  "VerticalStretchCenter", "VerticalStretchRight", "FullRectStretch");

enum class PivotPreset {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};
ENGINE_ENUM_NAMES(PivotPreset, "TopLeft", "TopCenter", "TopRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "BottomLeft", "BottomCenter", "BottomRight");

// Sets a rectangle's anchors and pivot from the editor's named presets. A value outside the presets
// throws MissingKeyError.
struct RectTransformExtensions {
    static void SetAnchor(RectTransform& rectTransform, AnchorPreset anchorPreset);
    static void SetPivot(RectTransform& rectTransform, PivotPreset pivotPreset);
    // The anchors, then the preset's own pivot when asked, then, when asked, the stretched axes' offsets
    // and the anchored position zeroed.
    static void Reset(RectTransform& rectTransform, AnchorPreset anchorPreset, bool setPivot,
                      bool setPosition);
};

} // namespace arcade::Assistance
