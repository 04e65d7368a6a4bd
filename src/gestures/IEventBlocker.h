#pragma once

#include "src/ArcadeNamespace.h"

namespace arcade {

class ZelGestureCapturer;

// Something that must ignore the release of a pointer once a gesture capturer owns that pointer. The
// capturer is passed as an opaque reference: blockers only compare it with themselves.
class IEventBlocker {
public:
    virtual ~IEventBlocker() = default;
    virtual void BlockEvents(ZelGestureCapturer* gestureCapturer) = 0;
    virtual void UnblockEvents(ZelGestureCapturer* gestureCapturer) = 0;
};

} // namespace arcade
