#pragma once

#include "engine/tween/Tween.h"

#include <glm/vec3.hpp>

namespace engine {

// A vector that springs out by `punch` from where it was and shakes back, ending exactly where it
// started. `vibrato` is the number of swings over the duration (at least one); `elasticity` (0..1)
// scales the swings back past the start: 0 only ever moves toward the punch, 1 swings as far back.
// The swings decay linearly to nothing at the end.
class PunchTween final : public Tween<glm::vec3> {
public:
    PunchTween(glm::vec3 origin, glm::vec3 punch, float duration, int vibrato, float elasticity,
               Setter setter, Ease ease);

    glm::vec3 Punch() const { return punch_; }
    // The offset from the origin, in units of the punch, at factor `t`.
    static float Shape(float t, int vibrato, float elasticity);

protected:
    glm::vec3 Evaluate(float factor) const override;

private:
    glm::vec3 punch_;
    int vibrato_;
    float elasticity_;
};

} // namespace engine
