#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/ArcadeNamespace.h"

#include <memory>
#include <string>

namespace engine {
class AnimationPlayer;
class PlaybackState;
} // namespace engine

namespace arcade {

class MoverController;

// The game's one way of animating a character: an idle/running blend driven by the character's
// horizontal speed, and one-shot actions on top (drawing the bow, throwing). A throw returns to the
// blend by itself. Clips and the blend are named entries of the AnimationPlayer on the character.
class CharacterAnimationController : public Component {
public:
    // The mixer of idle (parameter 0) and running at the mover's full speed (1).
    std::string IdleRunningTransition;
    // Drawing the bow and holding the draw.
    std::string DrawIdle;
    std::string ThrowObjectClip;
    // The state IdleRunningTransition made when it was last played; its parameter follows the mover.
    std::shared_ptr<PlaybackState> idleRunningState;
    AnimationPlayer* playbackComponent = nullptr;
    // The action routine PlayToIdle started last.
    RoutineHandle clipSequence;
    Ref<MoverController> moverController;
    // The fade of every cross-fade the controller starts, unless a caller passes its own.
    float defaultClipTransitionTime = 0.1f;

    void PlayIdleRunning();
    // The draw clip at once, at twice its rate.
    void DrawArrow();
    void ThrowObject() { PlayToIdle(ThrowObjectClip); }
    // Plays `clip`, then goes back to the idle/running blend; replaces the action routine running.
    void PlayToIdle(const std::string& clip);
    std::shared_ptr<PlaybackState> Play(const std::string& clip, float transitionTime);

    void OnCreate() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<CharacterAnimationController>& table);

    // Per frame, the blend parameter moves this share of the way to the mover's speed ratio.
    static constexpr float kBlendFactor = 0.3f;
    static constexpr float kDrawSpeed = 2.f;

private:
    Routine PlayToStateCoroutine(std::string clip, std::shared_ptr<PlaybackState> state);
    bool HasPlayer() const;
    void ReportMissingEntries() const;
};

} // namespace arcade
