#pragma once

#include "engine/core/Ref.h"
#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"

namespace engine {
class Camera;
}

namespace volley {

// The camera the game projects world positions with (screen-space pop-ups over a coin, for example).
class CameraManager : public ComponentSingleton<CameraManager> {
public:
    Ref<Camera> ActiveCamera;

    void Reflect(Fields& f) override;
};

} // namespace volley
