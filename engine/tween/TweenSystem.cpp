/*
 * Keeps the list of tweens in play and steps them once per advance phase. Add puts a tween in the
 * list; OnAdvance steps the listed ones, then sweeps out those that are killed or have lost their
 * target. Kill only marks tweens, so a killed one keeps its place in the list until that sweep.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/tween/Tweener.h"

#include <algorithm>
#include <exception>

namespace engine {

// Null and already listed tweens are ignored, so no tween is stepped twice in a frame.
void TweenSystem::Add(std::shared_ptr<Tweener> tween) {
    if (tween && std::find(tweens_.begin(), tweens_.end(), tween) == tweens_.end())
        tweens_.push_back(std::move(tween));
}

int TweenSystem::Kill(const Object& target, bool complete) {
    int killed = 0;
    // A completion may start or kill tweens; work on a copy.
    const std::vector<std::shared_ptr<Tweener>> snapshot = tweens_;
    for (const auto& tween : snapshot)
        if (tween->IsActive() && tween->Target() == &target) {
            tween->Kill(complete);
            ++killed;
        }
    return killed;
}

void TweenSystem::KillAll() {
    const std::vector<std::shared_ptr<Tweener>> snapshot = std::move(tweens_);
    tweens_.clear();
    for (const auto& tween : snapshot)
        tween->Kill();
}

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& t) { return t->IsActive(); }));
}

void TweenSystem::OnAdvance(World&, float deltaTime, float unscaledDeltaTime) {
    const std::vector<std::shared_ptr<Tweener>> snapshot = tweens_;
    for (const auto& tween : snapshot) {
        // Setters and callbacks run inside Advance; catching here keeps one that throws from
        // stopping the tweens after it.
        try {
            tween->Advance(tween->IsUnscaled() ? unscaledDeltaTime : deltaTime);
        } catch (const std::exception& e) {
            Log::Error(std::string("A tween step threw: ") + e.what(), tween->Target());
        } catch (...) {
            Log::Error("A tween step threw an unknown exception", tween->Target());
        }
    }
    // A later tween's callback may have destroyed the target of one already stepped in this pass,
    // hence the second look at the target.
    std::erase_if(tweens_, [](const auto& t) {
        if (t->TargetLost())
            t->Kill();
        return !t->IsActive();
    });
}

} // namespace engine
