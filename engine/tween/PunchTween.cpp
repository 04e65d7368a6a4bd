#include "engine/tween/PunchTween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

PunchTween::PunchTween(glm::vec3 origin, glm::vec3 punch, float duration, int vibrato, float elasticity,
                       Setter setter, Ease ease)
    : Tween<glm::vec3>(origin, origin, duration, std::move(setter), ease), punch_(punch),
      vibrato_(std::max(vibrato, 1)), elasticity_(std::clamp(elasticity, 0.f, 1.f)) {}

float PunchTween::Shape(float t, int vibrato, float elasticity) {
    if (!(t > 0.f) || t >= 1.f)
        return 0.f;
    // Half-waves of a sine: odd ones toward the punch, even ones back past the start.
    const float wave = std::sin(std::numbers::pi_v<float> * static_cast<float>(std::max(vibrato, 1)) * t);
    const float swing = wave < 0.f ? wave * std::clamp(elasticity, 0.f, 1.f) : wave;
    return swing * (1.f - t);
}

glm::vec3 PunchTween::Evaluate(float factor) const {
    // Overshooting easings would leave 0..1; a punch's own shape already overshoots.
    const float t = std::clamp(factor, 0.f, 1.f);
    return StartValue() + punch_ * Shape(t, vibrato_, elasticity_);
}

} // namespace engine
