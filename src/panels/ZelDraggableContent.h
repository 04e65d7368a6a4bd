#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

class ZelPanel;

// How a draggable panel's content follows the finger and springs to rest once let go. A panel becomes
// draggable by naming this component in its Movement.
class ZelDraggableContent : public Component {
public:
    Ref<ZelPanel> Panel;
    // Higher: the released panel gathers and loses speed more slowly.
    float Inertia = 1.f;
    // Simulated-time units per second the spring moves at, at most.
    float MaxVelocity = 3.f;
    // Within this distance of its rest the spring slows down in proportion.
    float SlowingRadius = 0.4f;
    // How hard a drag beyond the open or closed pose pulls back.
    float BreakingForce = 4.f;

    void Reflect(Fields& f) override;
};

} // namespace arcade
