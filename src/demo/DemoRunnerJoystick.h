#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

namespace arcade {
class MoverController;
}

namespace volley {

// Steers a forward runner sideways with the input panel's stick, beside the slide input: the stick's
// x moves the runner at up to SideSpeed; the forward run stays the slide input's.
class DemoRunnerJoystick : public Component {
public:
    // Metres per second sideways with the stick fully over.
    float SideSpeed = 6.f;

    void OnCreate() override;
    void OnPhysicsStep() override;
    void Reflect(Fields& f) override;

private:
    Ref<MoverController> moverController;
};

} // namespace volley
