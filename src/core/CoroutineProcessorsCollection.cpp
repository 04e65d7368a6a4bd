/*
 * Pairs a wait with an action: the public overloads choose the wait type and pass both to a
 * private coroutine, which suspends on the wait and then calls the action.
 */
#include "src/core/CoroutineProcessorsCollection.h"

#include "src/ArcadeNamespace.h"

namespace arcade {

Routine CoroutineProcessorsCollection::InvokeAfter(WaitUntil customYieldInstruction, Action action) {
    return InvokeAfterInline(std::move(customYieldInstruction), std::move(action));
}

Routine CoroutineProcessorsCollection::InvokeAfter(std::shared_ptr<PolledWait> customYieldInstruction,
                                                   Action action) {
    return InvokeAfterInline(std::move(customYieldInstruction), std::move(action));
}

Routine CoroutineProcessorsCollection::InvokeAfter(float seconds, Action action) {
    return InvokeAfterInline(WaitForSeconds{seconds}, std::move(action));
}

Routine CoroutineProcessorsCollection::InvokeAfterRealtime(float seconds, Action action) {
    return InvokeAfterInline(WaitForSecondsRealtime{seconds}, std::move(action));
}

// Both parameters are taken by value so that the coroutine frame owns them; a reference could
// dangle by the time the wait ends.
Routine CoroutineProcessorsCollection::InvokeAfterInline(WaitUntil customYieldInstruction, Action action) {
    co_await std::move(customYieldInstruction);
    // An empty action would throw std::bad_function_call here, after the wait and not at the call.
    action();
}

Routine CoroutineProcessorsCollection::InvokeAfterInline(std::shared_ptr<PolledWait> customYieldInstruction,
                                                         Action action) {
    co_await std::move(customYieldInstruction);
    action();
}

} // namespace arcade
