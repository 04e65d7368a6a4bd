#pragma once

#include "engine/haptics/HapticsDevice.h"

namespace engine {

// Haptics in the browser: each request's pattern goes whole to the page's vibration call
// (navigator.vibrate), which phones' browsers offer and desktop ones mostly do not. A new request
// replaces the pattern under way, as the browser does. Built only for the browser.
class WebHapticsDevice final : public HapticsDevice {
public:
    WebHapticsDevice();

    void Play(const HapticRequest& request) override;
    bool HasVibrator() const override { return vibrator_; }

private:
    bool vibrator_ = false;
};

} // namespace engine
