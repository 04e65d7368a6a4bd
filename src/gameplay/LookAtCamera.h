#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

namespace volley {

// Keeps an object facing straight away from the camera, so a label or a quad (which shows its front
// to a camera looking along its +z) always reads the right way round. Without a CameraTransform it
// takes the main camera's on its first frame.
class LookAtCamera : public Component {
public:
    Ref<Transform> CameraTransform;

    void OnFirstFrame() override;
    void OnLateUpdate() override;
    void Reflect(Fields& f) override;
};

} // namespace volley
