#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

namespace volley {

// What the runner meets on the track, by trigger: a coin (one point, then gone) or a finish (wins the
// level, which ends the run and shows the score).
class DemoRunnerPickup : public Component {
public:
    bool Finish = false;

    void OnTriggerEnter(Collider& other) override;
    void Reflect(Fields& f) override;
};

} // namespace volley
