/*
 * Runs the timeline behind a tween and hands an eased factor to Apply. Play, Restart and Goto
 * register the tween with the current World's TweenSystem; from then on Advance adds time to
 * elapsed_, and ApplyAt turns that into a cycle and a progress within it. Completion goes through
 * Finish, whether it comes from Advance, Goto, Complete or Kill. killed_ is final: nothing here
 * clears it.
 */
#include "engine/tween/Tweener.h"

#include "engine/core/World.h"
#include "engine/tween/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace engine {

Tweener::Tweener(float duration, Ease ease) : duration_(duration > 0.f ? duration : 0.f), ease_(ease) {}

Tweener& Tweener::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? kInfiniteLoops : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return *this;
}

Tweener& Tweener::SetDuration(float seconds) {
    duration_ = seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tweener& Tweener::SetTarget(Object* target) {
    target_.Reset(target);
    // Kept apart from target_, so that a target that has gone can be told from one that was never
    // bound.
    hasTarget_ = target != nullptr;
    return *this;
}

void Tweener::Register() {
    if (registered_)
        return;
    std::shared_ptr<Tweener> self = weak_from_this().lock();
    if (!self)
        throw std::logic_error("A tween must be owned by a std::shared_ptr to play; make it through Tweens.");
    World::Current().Service<TweenSystem>().Add(std::move(self));
    // Stays set for good: the system drops only killed tweens, and those no longer play.
    registered_ = true;
}

void Tweener::Play() {
    if (killed_)
        return;
    if (complete_) {
        Restart();
        return;
    }
    Register();
    playing_ = true;
}

void Tweener::Pause() {
    playing_ = false;
}

void Tweener::Restart() {
    if (killed_)
        return;
    Register();
    elapsed_ = 0.0;
    complete_ = false;
    playing_ = true;
    ApplyAt(0.0);
}

void Tweener::Complete() {
    if (killed_ || complete_)
        return;
    Finish(true);
}

void Tweener::Kill(bool complete) {
    if (killed_)
        return;
    if (complete && !complete_) {
        const bool autoKill = autoKill_;
        // With auto-kill forced on, Finish sets killed_ before it raises the completion callbacks,
        // so a Restart from one of them does nothing. The caller's setting is put back afterwards.
        autoKill_ = true;
        Finish(true);
        autoKill_ = autoKill;
    }
    killed_ = true;
    playing_ = false;
}

void Tweener::Goto(float seconds, bool andPlay) {
    if (killed_)
        return;
    Register();
    const double total = TotalDuration();
    // Three cycles of 0.5 s make a total of 1.5, so Goto(2) lands on 1.5 and completes.
    elapsed_ = std::clamp(static_cast<double>(seconds), 0.0, total);
    complete_ = false;
    playing_ = andPlay;
    if (elapsed_ >= total)
        Finish(true);
    else
        ApplyAt(elapsed_);
}

double Tweener::TotalDuration() const {
    if (loops_ == kInfiniteLoops)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(duration_) * loops_;
}

bool Tweener::TargetLost() const {
    if (!hasTarget_)
        return false;
    const Object* target = target_.Get();
    return !target || target->IsMarkedForDestruction();
}

void Tweener::ApplyAt(double elapsed) {
    if (TargetLost())
        return;
    double progress = 1.0;
    int cycle = 0;
    if (duration_ > 0.f) {
        // At 1.25 s with a duration of 0.5 this gives 2.5: cycle 2, progress 0.5. With three
        // loops, 1.5 s gives cycle 3, which is pulled back to cycle 2 at progress 1.
        const double cycles = elapsed / duration_;
        cycle = static_cast<int>(std::floor(cycles));
        progress = cycles - cycle;
        // The end of a finite timeline is the end of its last cycle, not the start of one more.
        if (loops_ != kInfiniteLoops && cycle >= loops_) {
            cycle = loops_ - 1;
            progress = 1.0;
        }
    }
    // Odd cycles run backwards. Mirroring before easing makes the way back retrace the same curve.
    if (loopType_ == LoopType::Yoyo && cycle % 2 == 1)
        progress = 1.0 - progress;
    Apply(EaseValue(ease_, static_cast<float>(progress)));
    onUpdate_.Raise();
}

void Tweener::Finish(bool raiseCallbacks) {
    elapsed_ = TotalDuration();
    if (loops_ == kInfiniteLoops)
        elapsed_ = duration_;
    // Both flags are set before any callback runs, so with auto-kill off a completion callback can
    // call Restart and the tween stays playing.
    complete_ = true;
    playing_ = false;
    ApplyAt(loops_ == kInfiniteLoops ? static_cast<double>(duration_) : elapsed_);
    // Killed before the callbacks, so that one restarting this tween cannot revive an auto-killed one.
    if (autoKill_)
        killed_ = true;
    if (raiseCallbacks)
        onComplete_.Raise();
}

bool Tweener::Advance(float deltaTime) {
    if (killed_)
        return false;
    // Checked before the paused case, so that a paused tween is also killed when its target goes.
    if (TargetLost()) {
        killed_ = true;
        playing_ = false;
        return false;
    }
    if (!playing_)
        return true;
    elapsed_ += deltaTime;
    if (elapsed_ >= TotalDuration())
        Finish(true);
    else
        ApplyAt(elapsed_);
    return !killed_;
}

} // namespace engine
