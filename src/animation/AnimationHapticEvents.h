#pragma once

#include "engine/core/Component.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

// Haptics at chosen points of a character's clips: animation events call these operations by name.
// Each asks the haptic manager, so its mute switch and cooldown apply.
class AnimationHapticEvents : public Component {
public:
    void LightHaptic();
    void MediumHaptic();
    void HeavyHaptic();

    static void Operations(OperationTable<AnimationHapticEvents>& table);
};

} // namespace arcade
