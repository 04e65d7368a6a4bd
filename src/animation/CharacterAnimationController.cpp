/*
 * Plays a character's clips on an AnimationPlayer and matches its idle-run blend to how fast it
 * moves. OnCreate finds the player and the mover, reports names the player lacks, then starts the
 * idle-run animation and keeps its state. That state is shared: PlayToIdle returns to it after an
 * action, and OnUpdate steers its parameter. Without a player, the playback methods do nothing.
 */
#include "src/animation/CharacterAnimationController.h"

#include "engine/animation/AnimationPlayer.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "src/movement/MoverController.h"

#include <glm/geometric.hpp>

namespace arcade {

ENGINE_COMPONENT(CharacterAnimationController);

// The player must be found first, since the report and the idle start both use it. A missing mover
// is not an error here: OnUpdate then leaves the blend alone.
void CharacterAnimationController::OnCreate() {
    playbackComponent = Owner().GetComponentInChildren<AnimationPlayer>(true);
    if (!playbackComponent)
        Log::Error("CharacterAnimationController on '" + Owner().Name() +
                       "' needs an AnimationPlayer on its object or below it",
                   this);
    moverController = Ref<MoverController>(Owner().GetComponent<MoverController>());
    ReportMissingEntries();
    PlayIdleRunning();
}

void CharacterAnimationController::ReportMissingEntries() const {
    if (!playbackComponent)
        return;
    // Said once at creation, so a misspelt clip shows before the first throw needs it. An empty name is
    // an action the character does not have (enemies do not draw bows).
    std::string missing;
    auto note = [&](const char* field, const std::string& name, bool found) {
        if (!name.empty() && !found)
            missing += std::string(missing.empty() ? "" : ", ") + field + " '" + name + "'";
    };
    // The idle-run entry may be a mixer or a plain clip; the other two are looked up as clips
    // only.
    note("IdleRunningTransition", IdleRunningTransition,
         playbackComponent->FindMixerNamed(IdleRunningTransition) ||
             playbackComponent->FindClipNamed(IdleRunningTransition));
    note("DrawIdle", DrawIdle, playbackComponent->FindClipNamed(DrawIdle) != nullptr);
    note("ThrowObjectClip", ThrowObjectClip, playbackComponent->FindClipNamed(ThrowObjectClip) != nullptr);
    if (!missing.empty())
        Log::Error("CharacterAnimationController on '" + Owner().Name() + "': the AnimationPlayer on '" +
                       playbackComponent->Owner().Name() + "' has nothing for " + missing,
                   this);
}

bool CharacterAnimationController::HasPlayer() const {
    return playbackComponent != nullptr;
}

void CharacterAnimationController::PlayIdleRunning() {
    if (!HasPlayer())
        return;
    playbackComponent->Play(IdleRunningTransition, defaultClipTransitionTime);
    // Taken right after Play, so it is the state that call made current. Sequences started later
    // return to it.
    idleRunningState = playbackComponent->Current();
}

void CharacterAnimationController::DrawArrow() {
    if (!HasPlayer())
        return;
    // Play may give no state, so the speed is set only on one that exists. Nothing here leads back
    // to idle; the caller has to ask for that.
    if (std::shared_ptr<PlaybackState> state = playbackComponent->Play(DrawIdle))
        state->Speed = kDrawSpeed;
}

// The running sequence is stopped first; otherwise the older one, still waiting for its action to
// end, would blend to idle in the middle of the new action.
void CharacterAnimationController::PlayToIdle(const std::string& clip) {
    if (clipSequence)
        StopRoutine(clipSequence);
    clipSequence = StartRoutine(PlayToStateCoroutine(clip, idleRunningState));
}

std::shared_ptr<PlaybackState> CharacterAnimationController::Play(const std::string& clip,
                                                                  float transitionTime) {
    if (!HasPlayer())
        return nullptr;
    return playbackComponent->Play(clip, transitionTime);
}

// Both parameters are taken by value because the coroutine outlives the call that starts it; a
// reference to the caller's string could dangle after the first co_await. If the clip gives no
// state, it goes straight on to the return blend.
Routine CharacterAnimationController::PlayToStateCoroutine(std::string clip,
                                                           std::shared_ptr<PlaybackState> state) {
    if (!HasPlayer())
        co_return;
    // Every action plays from its start, even when the same action is still playing out.
    if (std::shared_ptr<PlaybackState> action =
            playbackComponent->Play(clip, defaultClipTransitionTime, AnimationPlayer::PlayMode::FromStart))
        co_await action;
    // Without a state to return to, as when idle-run never started, the sequence ends with the
    // action.
    if (!state)
        co_return;
    if (std::shared_ptr<PlaybackState> back = playbackComponent->Play(state, defaultClipTransitionTime))
        co_await back;
}

void CharacterAnimationController::OnUpdate() {
    MoverController* mover = moverController.Get();
    if (!mover || !idleRunningState || !HasPlayer())
        return;
    // A mover that may not move has no running speed to compare with.
    if (!(mover->movementSpeed > 0.f))
        return;
    const float p = playbackComponent->GetParameter(*idleRunningState);
    const glm::vec3 horizontal = mover->GetHorizontalVelocity();
    // The target is the share of full speed: moving at 2 with movementSpeed 4 gives 0.5. From a
    // parameter of 0.1 the gap is 0.4, and this update adds 0.4 * kBlendFactor, so the blend eases
    // towards the target instead of jumping. The share is not clamped here, so a mover faster than
    // movementSpeed gives a target above 1.
    const float target = glm::length(horizontal) / mover->movementSpeed;
    playbackComponent->SetParameter(*idleRunningState, p + (target - p) * kBlendFactor);
}

void CharacterAnimationController::Reflect(Fields& f) {
    f("IdleRunningTransition", IdleRunningTransition);
    f("DrawIdle", DrawIdle);
    f("ThrowObjectClip", ThrowObjectClip);
    f("DefaultClipTransitionTime", defaultClipTransitionTime).Alias("defaultClipTransitionTime");
}

void CharacterAnimationController::Operations(OperationTable<CharacterAnimationController>& table) {
    table.Add("PlayIdleRunning", &CharacterAnimationController::PlayIdleRunning);
    table.Add("DrawArrow", &CharacterAnimationController::DrawArrow);
    table.Add("ThrowObject", &CharacterAnimationController::ThrowObject);
}

} // namespace arcade
