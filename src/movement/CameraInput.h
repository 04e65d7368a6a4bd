#pragma once

#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// An input that turns a camera: its horizontal and vertical axes.
class CameraInput : public Component {
public:
    virtual float GetHorizontalCameraInput() = 0;
    virtual float GetVerticalCameraInput() = 0;
};

} // namespace arcade
