#pragma once

#include "engine/core/Routine.h"
#include "src/ArcadeNamespace.h"

#include <memory>

namespace arcade {

// A wait of real seconds that stands still while the game is paused: for what the player watches
// (a card, a callout, a slow motion's length), which must not run out under the pause menu. Slow
// motion and hit-stops do not stretch it. co_await PlayRealtimeWait::For(seconds).
class PlayRealtimeWait final : public PolledWait {
public:
    static std::shared_ptr<PolledWait> For(float seconds);

    explicit PlayRealtimeWait(double endsAt) : endsAt_(endsAt) {}
    bool IsDone() const override;

private:
    double endsAt_;
};

} // namespace arcade
