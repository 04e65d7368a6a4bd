#pragma once

#include "engine/core/Color.h"
#include "engine/tween/PunchTween.h"
#include "engine/tween/Tween.h"

#include <functional>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {

class Object;
class Transform;

// Makes tweens on the current World and starts them; each plays from the next advance phase on with
// the World's default easing (out-quad unless changed), scaled time, one cycle and auto-kill.
//     Tweens::Move(label.GetTransform(), end, 1.f)->SetEase(Ease::OutQuad);
//     score_ = Tweens::To<int>(shown_, target, 0.3f, [this](int v) { SetScore(v); });
//     score_->SetAutoKill(false);
class Tweens {
public:
    // From `from` to `to` through `setter`. Bind a target (SetTarget) when the setter writes into an
    // object, so that the tween stops when the object goes.
    template <class T>
    static std::shared_ptr<Tween<T>> To(T from, T to, float duration, typename Tween<T>::Setter setter) {
        auto tween = std::make_shared<Tween<T>>(from, to, duration, std::move(setter), DefaultEase());
        tween->Play();
        return tween;
    }
    // From the getter's value now to `to`.
    template <class T>
    static std::shared_ptr<Tween<T>> To(const std::function<T()>& getter, typename Tween<T>::Setter setter,
                                        T to, float duration) {
        return To<T>(getter(), to, duration, std::move(setter));
    }
    // From `value` now to `to`, writing into `value`; `owner` (the object holding it) bounds its life.
    template <class T> static std::shared_ptr<Tween<T>> To(T& value, T to, float duration, Object* owner) {
        auto tween = To<T>(value, to, duration, [&value](const T& v) { value = v; });
        tween->SetTarget(owner);
        return tween;
    }

    // The local position from where it is to `to`.
    static std::shared_ptr<Tween<glm::vec3>> Move(Transform& transform, glm::vec3 to, float duration);
    static std::shared_ptr<Tween<glm::vec3>> Scale(Transform& transform, glm::vec3 to, float duration);
    // The local Euler angles (degrees), so a turn may go past 180 degrees.
    static std::shared_ptr<Tween<glm::vec3>> Rotate(Transform& transform, glm::vec3 toEulerAngles,
                                                    float duration);
    // The local scale punched by `punch`, ending exactly on the scale it had.
    static std::shared_ptr<PunchTween> PunchScale(Transform& transform, glm::vec3 punch, float duration,
                                                  int vibrato = 10, float elasticity = 1.f);
    static std::shared_ptr<PunchTween> PunchPosition(Transform& transform, glm::vec3 punch, float duration,
                                                     int vibrato = 10, float elasticity = 1.f);

    // Kills the tweens bound to `target`; returns how many.
    static int Kill(const Object& target, bool complete = false);
    // The current World's default easing (Ease::OutQuad when no World runs).
    static Ease DefaultEase();
};

} // namespace engine
