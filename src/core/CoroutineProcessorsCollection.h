#pragma once

#include "engine/core/Routine.h"
#include "src/ArcadeNamespace.h"

#include <concepts>
#include <functional>
#include <memory>

namespace arcade {

// The engine's one-shot waits that can delay a call.
template <class W>
concept EngineWait = std::same_as<W, WaitForSeconds> || std::same_as<W, WaitForSecondsRealtime> ||
    std::same_as<W, NextFrame> || std::same_as<W, WaitForEndOfFrame> || std::same_as<W, WaitForPhysicsStep>;

// Routines that call an action once a wait has ended. The caller starts the routine on one of its own
// components: the action runs exactly once, in the frame the wait ends, unless that component is
// disabled or destroyed first, in which case it never runs.
class CoroutineProcessorsCollection {
public:
    using Action = std::function<void()>;

    template <EngineWait W> static Routine InvokeAfter(W yieldInstruction, Action action) {
        return InvokeAfterInline(yieldInstruction, std::move(action));
    }
    // A wait the engine polls every frame.
    static Routine InvokeAfter(WaitUntil customYieldInstruction, Action action);
    static Routine InvokeAfter(std::shared_ptr<PolledWait> customYieldInstruction, Action action);
    // Game (scaled) seconds: slow motion stretches the wait.
    static Routine InvokeAfter(float seconds, Action action);
    // Real seconds, whatever the time scale.
    static Routine InvokeAfterRealtime(float seconds, Action action);

private:
    template <EngineWait W> static Routine InvokeAfterInline(W yieldInstruction, Action action) {
        co_await yieldInstruction;
        action();
    }
    static Routine InvokeAfterInline(WaitUntil customYieldInstruction, Action action);
    static Routine InvokeAfterInline(std::shared_ptr<PolledWait> customYieldInstruction, Action action);
};

} // namespace arcade
