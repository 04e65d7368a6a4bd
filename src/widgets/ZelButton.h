#pragma once

#include "engine/ui/Button.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/IEventBlocker.h"

namespace arcade {

// A button that a gesture capturer above it can silence: the release that ends a captured drag
// clicks nothing.
class ZelButton : public Button, public IEventBlocker {
public:
    bool IsButtonEnabled() const { return isButtonEnabled; }

    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void BlockEvents(ZelGestureCapturer* gestureCapturer) override;
    void UnblockEvents(ZelGestureCapturer* gestureCapturer) override;
    static void Operations(OperationTable<ZelButton>& table);

private:
    bool isButtonEnabled = true;
};

} // namespace arcade
