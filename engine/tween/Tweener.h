#pragma once

#include "engine/core/Callbacks.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"

#include <functional>
#include <memory>

namespace engine {

class Object;
class TweenSystem;

enum class LoopType { Restart, Yoyo };
ENGINE_ENUM_NAMES(LoopType, "Restart", "Yoyo");

// The timeline of a tween, whatever it animates: duration, easing, loops, play and pause, the time it
// follows, completion. The World's TweenSystem advances it in the frame loop's advance phase, where
// completions run too. Made through Tweens (which starts it) and held as a std::shared_ptr; the system
// keeps it alive while it is active, so a fire-and-forget tween needs no handle.
//
// A completed tween is killed unless auto-kill is off; a killed tween is done for good and ignores
// Play and Restart. A tween bound to a target (SetTarget; the Tweens helpers bind theirs) is killed
// silently, without completing, once the target is marked for destruction or gone.
class Tweener : public std::enable_shared_from_this<Tweener> {
public:
    static constexpr int kInfiniteLoops = -1;

    virtual ~Tweener() = default;
    Tweener(const Tweener&) = delete;
    Tweener& operator=(const Tweener&) = delete;

    Tweener& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    // `loops` cycles (kInfiniteLoops: forever); a Yoyo cycle runs backwards after each forward one.
    Tweener& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tweener& SetAutoKill(bool autoKill) {
        autoKill_ = autoKill;
        return *this;
    }
    // Unscaled time keeps a tween running while the time scale is 0 (pause menus, panels).
    Tweener& SetUnscaled(bool unscaled) {
        unscaled_ = unscaled;
        return *this;
    }
    Tweener& SetDuration(float seconds);
    Tweener& SetTarget(Object* target);
    Tweener& OnComplete(std::function<void()> callback) {
        onComplete_.Add(std::move(callback));
        return *this;
    }
    // After every applied step, completion's included.
    Tweener& OnUpdate(std::function<void()> callback) {
        onUpdate_.Add(std::move(callback));
        return *this;
    }

    // Resumes a paused tween; one that completed starts again from the beginning.
    void Play();
    void Pause();
    // From the beginning, playing; applies the start value at once.
    void Restart();
    // Jumps to the end of the last cycle and completes (its callbacks run now).
    void Complete();
    // Removes it from the system; with `complete` it jumps to its end and completes first.
    void Kill(bool complete = false);
    // Moves to `seconds` on the whole timeline (all cycles) and applies that value at once.
    void Goto(float seconds, bool andPlay = false);

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return playing_ && !killed_; }
    bool IsComplete() const { return complete_; }
    // Seconds into the whole timeline.
    float Elapsed() const { return static_cast<float>(elapsed_); }
    float Duration() const { return duration_; }
    int Loops() const { return loops_; }
    Ease GetEase() const { return ease_; }
    bool IsUnscaled() const { return unscaled_; }
    bool AutoKill() const { return autoKill_; }
    bool HasTarget() const { return hasTarget_; }
    // The target, or nullptr when there is none or it is gone.
    Object* Target() const { return target_.Get(); }

    // Called by the TweenSystem: advances by `deltaTime` seconds, applies and completes. Returns false
    // once the tween is killed.
    bool Advance(float deltaTime);
    // True when it was bound to a target that is now marked for destruction or gone.
    bool TargetLost() const;

protected:
    Tweener(float duration, Ease ease);

    // Writes the value at eased factor `factor` (0 at the start value, 1 at the end value; overshooting
    // easings go beyond).
    virtual void Apply(float factor) = 0;

private:
    void Register();
    void ApplyAt(double elapsed);
    double TotalDuration() const;
    void Finish(bool raiseCallbacks);

    float duration_;
    Ease ease_;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    bool autoKill_ = true;
    bool unscaled_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool registered_ = false;
    bool hasTarget_ = false;
    double elapsed_ = 0.0;
    Ref<Object> target_;
    Callbacks<> onComplete_;
    Callbacks<> onUpdate_;
};

} // namespace engine
