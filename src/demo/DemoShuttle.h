#pragma once

#include "engine/core/Component.h"
#include "src/Namespace.h"

#include <glm/vec3.hpp>

namespace volley {

// Moves its object back and forth along Axis around where it started, easing at the turns, so that
// whatever aims at it has to follow.
class DemoShuttle : public Component {
public:
    glm::vec3 Axis{1.f, 0.f, 0.f};
    // Distance from the middle to either end.
    float Amplitude = 3.f;
    // Seconds for one full back and forth.
    float Period = 6.f;

    // The offset from the starting point after `seconds` of game time.
    glm::vec3 OffsetAt(float seconds) const;

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    glm::vec3 origin_{0.f};
    float elapsed_ = 0.f;
};

} // namespace volley
