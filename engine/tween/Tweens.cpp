/*
 * Builds ready-made tweens for a Transform and starts them. Each helper reads the current local
 * value as the start, wraps the matching setter and passes both to Started, which binds the
 * transform as target and plays. Kill finds the tweens again through that target.
 */
#include "engine/tween/Tweens.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

namespace {
// The target is bound before Play, so the tween is never in the system without it. The setters
// hold a raw pointer to the transform and rely on this binding: the timeline checks the target
// before it applies a value.
template <class Make> auto Started(Transform& transform, Make make) {
    auto tween = make();
    tween->SetTarget(&transform);
    tween->Play();
    return tween;
}
} // namespace

// Works without a World for callers that only ask for the easing; playing a tween still needs one,
// as it registers with the current World.
Ease Tweens::DefaultEase() {
    World* world = World::CurrentOrNull();
    if (!world)
        return Ease::OutQuad;
    return world->Service<TweenSystem>().DefaultEase();
}

std::shared_ptr<Tween<glm::vec3>> Tweens::Move(Transform& transform, glm::vec3 to, float duration) {
    // The outer lambda may capture by reference because Started runs it before returning. The
    // setter outlives this call, so it takes a copy of the pointer instead.
    return Started(transform, [&] {
        return std::make_shared<Tween<glm::vec3>>(
            transform.LocalPosition(), to, duration,
            [t = &transform](const glm::vec3& v) { t->SetLocalPosition(v); }, DefaultEase());
    });
}

std::shared_ptr<Tween<glm::vec3>> Tweens::Scale(Transform& transform, glm::vec3 to, float duration) {
    return Started(transform, [&] {
        return std::make_shared<Tween<glm::vec3>>(
            transform.LocalScale(), to, duration,
            [t = &transform](const glm::vec3& v) { t->SetLocalScale(v); }, DefaultEase());
    });
}

// The angles are tweened as plain numbers: from 0 to 270 the turn passes 90 and 180 instead of
// going back by 90.
std::shared_ptr<Tween<glm::vec3>> Tweens::Rotate(Transform& transform, glm::vec3 toEulerAngles,
                                                 float duration) {
    return Started(transform, [&] {
        return std::make_shared<Tween<glm::vec3>>(
            transform.LocalEulerAngles(), toEulerAngles, duration,
            [t = &transform](const glm::vec3& v) { t->SetLocalEulerAngles(v); }, DefaultEase());
    });
}

// The scale at the time of the call becomes the resting scale, so let an earlier punch end or
// complete it before starting another.
std::shared_ptr<PunchTween> Tweens::PunchScale(Transform& transform, glm::vec3 punch, float duration,
                                               int vibrato, float elasticity) {
    return Started(transform, [&] {
        return std::make_shared<PunchTween>(
            transform.LocalScale(), punch, duration, vibrato, elasticity,
            [t = &transform](const glm::vec3& v) { t->SetLocalScale(v); }, DefaultEase());
    });
}

std::shared_ptr<PunchTween> Tweens::PunchPosition(Transform& transform, glm::vec3 punch, float duration,
                                                  int vibrato, float elasticity) {
    return Started(transform, [&] {
        return std::make_shared<PunchTween>(
            transform.LocalPosition(), punch, duration, vibrato, elasticity,
            [t = &transform](const glm::vec3& v) { t->SetLocalPosition(v); }, DefaultEase());
    });
}

// Targets are matched by address. The helpers above bind the Transform, so pass that transform,
// not the scene object that owns it.
int Tweens::Kill(const Object& target, bool complete) {
    World* world = World::CurrentOrNull();
    TweenSystem* system = world ? world->FindService<TweenSystem>() : nullptr;
    return system ? system->Kill(target, complete) : 0;
}

} // namespace engine
