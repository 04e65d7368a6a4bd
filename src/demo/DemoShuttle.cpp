/*
 * Places the object each frame at its position on creation plus a sine offset worked out from the
 * total elapsed time, so rounding does not build up in the position.
 */
#include "src/demo/DemoShuttle.h"

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace volley {

ENGINE_COMPONENT(DemoShuttle);

void DemoShuttle::Reflect(Fields& f) {
    f("Axis", Axis);
    f("Amplitude", Amplitude);
    f("Period", Period);
}

void DemoShuttle::OnCreate() {
    origin_ = GetTransform().Position();
}

glm::vec3 DemoShuttle::OffsetAt(float seconds) const {
    // A zero axis or period would put NaN into the transform.
    if (!(Period > 0.f) || glm::length(Axis) == 0.f)
        return glm::vec3(0.f);
    constexpr float kTwoPi = 6.28318531f;
    // With Amplitude 3 and Period 6, 1.5 s gives the full 3, 3 s the middle and 4.5 s gives -3.
    return glm::normalize(Axis) * (Amplitude * std::sin(kTwoPi * seconds / Period));
}

void DemoShuttle::OnUpdate() {
    elapsed_ += Time::deltaTime();
    GetTransform().SetPosition(origin_ + OffsetAt(elapsed_));
}

} // namespace volley
