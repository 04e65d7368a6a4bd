#include "engine/haptics/WebHapticsDevice.h"

#include "engine/haptics/HapticPattern.h"

#include <emscripten/emscripten.h>

namespace engine {

// clang-format off (it would split JavaScript's operators)
WebHapticsDevice::WebHapticsDevice()
    : vibrator_(EM_ASM_INT({
          return typeof navigator != 'undefined' && typeof navigator.vibrate == 'function';
      }) != 0) {}
// clang-format on

void WebHapticsDevice::Play(const HapticRequest& request) {
    if (!vibrator_)
        return;
    const std::vector<int> sequence = HapticPattern::VibrationSequence(HapticPattern::For(request));
    if (sequence.empty())
        return;
    // The call is refused (returns false) before the page has had a tap: nothing to do about that.
    EM_ASM({ navigator.vibrate(Array.from(HEAP32.subarray($0 >> 2, ($0 >> 2) + $1))); }, sequence.data(),
           static_cast<int>(sequence.size()));
}

} // namespace engine
