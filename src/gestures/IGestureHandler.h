#pragma once

#include "src/ArcadeNamespace.h"

namespace arcade {

// Reactions to a gesture capturer deciding about the pointer. Found up the parent chain like the
// pointer handlers, so a capturer can tell the first interested object above it.
class IGestureHandler {
public:
    virtual ~IGestureHandler() = default;
    virtual void OnGestureAttemptBegin() = 0;
    // `result` is true when the gesture was captured, false when it was declined.
    virtual void OnGestureAttemptEnd(bool result) = 0;
    virtual void OnGestureStart() = 0;
    virtual void OnGestureEnd() = 0;
};

} // namespace arcade
