/*
 * Plays one reflected property of an object through a reusable four-component tween. The tween is
 * built on the first Play or Restart, which resolves the property and checks the channel counts;
 * Pause and destruction only touch a tween that already exists. Enabling and disabling the
 * component drive the same Restart and Pause that content can call as operations.
 */
#include "engine/tween/TweenComponent.h"

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/PropertyBinding.h"

namespace engine {

ENGINE_COMPONENT(TweenComponent);

namespace {
glm::vec4 ToVec4(const PropertyValue& value) {
    return {value.v[0], value.v[1], value.v[2], value.v[3]};
}
} // namespace

void TweenComponent::Reflect(Fields& f) {
    f("Target", Target);
    f("Component", ComponentType);
    f("Field", Field);
    f("From", From);
    f("To", To);
    f("Duration", Duration);
    f("Ease", Easing);
    f("Loops", Loops);
    f("LoopType", Looping);
    f("PlayOnEnable", PlayOnEnable);
    f("Unscaled", Unscaled);
}

void TweenComponent::Operations(OperationTable<TweenComponent>& table) {
    table.Add("Play", &TweenComponent::Play);
    table.Add("Pause", &TweenComponent::Pause);
    table.Add("Restart", &TweenComponent::Restart);
}

bool TweenComponent::EnsureTween() {
    // A tween that was killed is not rebuilt: this then returns false, so Play and Restart do
    // nothing from there on.
    if (tween_)
        return tween_->IsActive();
    // The failure is remembered, so the warning is logged once and the property is not resolved
    // again.
    if (failed_)
        return false;
    SceneObject& object = Target ? *Target : Owner();
    const PropertyBinding binding = PropertyBinding::Resolve(object, ComponentType, Field);
    const int channels = binding.Channels();
    std::string problem;
    if (channels == 0)
        problem = "has no float, vector or colour property " + ComponentType + "." + Field;
    else if (From.count != channels || To.count != channels)
        problem = "needs " + std::to_string(channels) + " numbers in From and To for " + ComponentType + "." +
                  Field;
    if (!problem.empty()) {
        failed_ = true;
        Log::Warning("TweenComponent on '" + Owner().Name() + "': '" + object.Name() + "' " + problem, this);
        return false;
    }
    // The binding is captured by value because the setter outlives this call.
    tween_ = std::make_shared<Tween<glm::vec4>>(
        ToVec4(From), ToVec4(To), Duration, [binding](const glm::vec4& v) { binding.Write(&v[0]); }, Easing);
    // Without auto-kill off, the first completion would kill the tween and later Play or Restart
    // calls would be ignored. Binding the target kills the tween once that object goes, so the
    // setter stops writing to it.
    tween_->SetLoops(Loops, Looping).SetUnscaled(Unscaled).SetAutoKill(false).SetTarget(binding.Target());
    return true;
}

void TweenComponent::Play() {
    if (EnsureTween())
        tween_->Play();
}

void TweenComponent::Pause() {
    if (tween_)
        tween_->Pause();
}

// Rereads the values, duration, easing, loops and time mode, but not Target, ComponentType or
// Field: the binding made on first use stays.
void TweenComponent::Restart() {
    if (!EnsureTween())
        return;
    // Fields changed by code since the last play take effect here.
    tween_->ChangeValues(ToVec4(From), ToVec4(To), Duration);
    tween_->SetEase(Easing).SetLoops(Loops, Looping).SetUnscaled(Unscaled);
    tween_->Restart();
}

void TweenComponent::OnEnable() {
    if (PlayOnEnable)
        Restart();
}

void TweenComponent::OnDisable() {
    Pause();
}

void TweenComponent::OnDestroy() {
    // The tween system shares ownership, so dropping the pointer alone would leave the tween
    // running. Kill without completing raises no completion.
    if (tween_)
        tween_->Kill();
    tween_.reset();
}

} // namespace engine
