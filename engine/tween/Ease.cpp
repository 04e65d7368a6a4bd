/*
 * Maps a tween's progress to an easing factor, one formula per curve. EaseValue() settles both
 * ends before the switch, so the curves only see values strictly between 0 and 1 and needn't hit
 * the ends exactly themselves.
 */
#include "engine/tween/Ease.h"

#include <cmath>
#include <numbers>

namespace engine {

namespace {
constexpr float kBack = 1.70158f; // about 10% overshoot
// Each half of the in-out curve is scaled to half height, which would halve the overshoot; the
// larger constant brings it back to about 10%.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kElasticPeriod = 0.3f; // of the whole tween
constexpr float kTwoPi = 2.f * std::numbers::pi_v<float>;

float InElastic(float t) {
    // A quarter period of shift puts the sine at -1 when t is 1, so the result there is 1.
    const float s = kElasticPeriod / 4.f;
    const float u = t - 1.f;
    return -std::pow(2.f, 10.f * u) * std::sin((u - s) * kTwoPi / kElasticPeriod);
}

float OutElastic(float t) {
    const float s = kElasticPeriod / 4.f;
    return std::pow(2.f, -10.f * t) * std::sin((t - s) * kTwoPi / kElasticPeriod) + 1.f;
}
} // namespace

float EaseValue(Ease ease, float t) {
    // The negated test also catches NaN, which returns 0.
    if (!(t > 0.f))
        return 0.f;
    if (t >= 1.f)
        return 1.f;
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.f - t);
    case Ease::InOutQuad:
        // Both halves give 0.5 at t = 0.5, so the curve has no jump.
        return t < 0.5f ? 2.f * t * t : 1.f - 2.f * (1.f - t) * (1.f - t);
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic: {
        const float u = 1.f - t;
        return 1.f - u * u * u;
    }
    case Ease::InOutCubic: {
        if (t < 0.5f)
            return 4.f * t * t * t;
        const float u = 1.f - t;
        return 1.f - 4.f * u * u * u;
    }
    case Ease::InBack:
        // Goes below zero first: t = 0.5 gives 0.25 * (1.351 - 1.702), about -0.088.
        return t * t * ((kBack + 1.f) * t - kBack);
    case Ease::OutBack: {
        const float u = t - 1.f;
        return u * u * ((kBack + 1.f) * u + kBack) + 1.f;
    }
    case Ease::InOutBack: {
        const float u = 2.f * t;
        if (u < 1.f)
            return 0.5f * u * u * ((kBackInOut + 1.f) * u - kBackInOut);
        const float v = u - 2.f;
        return 0.5f * (v * v * ((kBackInOut + 1.f) * v + kBackInOut) + 2.f);
    }
    case Ease::InElastic:
        return InElastic(t);
    case Ease::OutElastic:
        return OutElastic(t);
    case Ease::InOutElastic:
        return t < 0.5f ? 0.5f * InElastic(2.f * t) : 0.5f * OutElastic(2.f * t - 1.f) + 0.5f;
    }
    // Reached only by a value outside the enum, which is treated as linear.
    return t;
}

} // namespace engine
