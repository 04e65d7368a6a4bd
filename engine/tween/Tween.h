#pragma once

#include "engine/core/Color.h"
#include "engine/tween/Tweener.h"

#include <cmath>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <type_traits>

namespace engine {

// The value between `from` and `to` at factor `t` (beyond 0..1 for overshooting easings). Integers
// round to the nearest, so a count-up passes every number on its way.
template <class T> T TweenLerp(const T& from, const T& to, float t) {
    if constexpr (std::is_integral_v<T>) {
        const double v = static_cast<double>(from) + (static_cast<double>(to) - from) * t;
        return static_cast<T>(std::llround(v));
    } else if constexpr (std::is_same_v<T, Color>) {
        return Color(from.ToVec4() + (to.ToVec4() - from.ToVec4()) * t);
    } else {
        return from + (to - from) * t;
    }
}

// A tween of one value of type T (int, float, glm::vec2/3/4, Color) from a start to an end, written
// through a setter each step. The start and end can be changed and the tween played again, which
// is how one reusable tween follows a value that keeps changing (a score's count-up).
template <class T> class Tween : public Tweener {
public:
    using Setter = std::function<void(const T&)>;

    Tween(T from, T to, float duration, Setter setter, Ease ease)
        : Tweener(duration, ease), from_(from), to_(to), value_(from), setter_(std::move(setter)) {}

    const T& StartValue() const { return from_; }
    const T& EndValue() const { return to_; }
    // The last value written.
    const T& Value() const { return value_; }

    // Each change rewinds to the beginning and writes the new start value; a playing tween goes on
    // playing, a paused or completed one runs again on Play. A negative duration keeps the current one.
    Tween& ChangeStartValue(const T& from, float duration = -1.f) {
        return ChangeValues(from, to_, duration);
    }
    Tween& ChangeEndValue(const T& to, float duration = -1.f) { return ChangeValues(from_, to, duration); }
    Tween& ChangeValues(const T& from, const T& to, float duration = -1.f) {
        from_ = from;
        to_ = to;
        if (duration >= 0.f)
            SetDuration(duration);
        Rewind();
        return *this;
    }

protected:
    void Apply(float factor) override {
        value_ = Evaluate(factor);
        if (setter_)
            setter_(value_);
    }
    virtual T Evaluate(float factor) const { return TweenLerp(from_, to_, factor); }

private:
    void Rewind() {
        const bool playing = IsPlaying();
        Goto(0.f, playing);
    }

    T from_;
    T to_;
    T value_;
    Setter setter_;
};

} // namespace engine
