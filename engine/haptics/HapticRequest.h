#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/haptics/HapticTypes.h"

namespace engine {

// One request for vibration, as the game makes it.
//  - Typed: the pattern of `type`, with the options below.
//  - Vibration: the plain vibration of the haptics layer (one steady buzz), no options.
//  - DeviceDefault: the platform's own default vibration, no options.
struct HapticRequest {
    enum class Kind { Typed, Vibration, DeviceDefault };

    static constexpr int kNoController = -1;

    Kind kind = Kind::Typed;
    HapticTypes type = HapticTypes::None;
    // On a device without haptic support, buzz plainly instead of doing nothing.
    bool fallbackToVibration = false;
    // Also rumble game controllers. The engine's devices never rumble controllers; the flag is kept so
    // that a request says what was asked.
    bool rumbleControllers = false;
    // A component that would carry the timing of a pattern played step by step; empty: none.
    Ref<Component> timingHost;
    // Which controller, or kNoController.
    int controllerId = kNoController;

    // A typed request with the options the game uses: no fallback, no controllers, no timing host.
    static HapticRequest Typed(HapticTypes type) {
        HapticRequest r;
        r.type = type;
        return r;
    }
    static HapticRequest Vibration() {
        HapticRequest r;
        r.kind = Kind::Vibration;
        return r;
    }
    static HapticRequest DeviceDefault() {
        HapticRequest r;
        r.kind = Kind::DeviceDefault;
        return r;
    }
};

} // namespace engine
