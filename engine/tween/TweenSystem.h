#pragma once

#include "engine/core/WorldSystem.h"
#include "engine/tween/Ease.h"

#include <memory>
#include <vector>

namespace engine {

class Object;
class Tweener;

// The World's tweens: advances every active tween in the frame loop's advance phase, by the scaled
// or the unscaled frame time as each tween asks, and runs their completions there. A tween started
// during the advance phase first moves in the next frame. Reached as world.Service<TweenSystem>().
class TweenSystem final : public WorldSystem {
public:
    static constexpr int kFrameOrder = SystemOrder::Tweens;

    // The easing of tweens made from now on that do not name one.
    Ease DefaultEase() const { return defaultEase_; }
    void SetDefaultEase(Ease ease) { defaultEase_ = ease; }

    void Add(std::shared_ptr<Tweener> tween);
    // Kills every tween bound to `target`; with `complete` each jumps to its end and completes first.
    int Kill(const Object& target, bool complete = false);
    void KillAll();
    // Tweens not yet killed, paused and completed ones included.
    size_t ActiveCount() const;

    void OnAdvance(World& world, float deltaTime, float unscaledDeltaTime) override;
    void OnQuit(World& world) override { KillAll(); }

private:
    std::vector<std::shared_ptr<Tweener>> tweens_;
    Ease defaultEase_ = Ease::OutQuad;
};

} // namespace engine
