#include "src/animation/AnimationHapticEvents.h"

#include "src/feedback/HapticManager.h"

namespace arcade {

ENGINE_COMPONENT(AnimationHapticEvents);

namespace {

// Each event asks for a haptic one step lighter than its name (Light: Selection, Medium: LightImpact,
// Heavy: MediumImpact); the clips' events are placed with that in mind.
void Request(HapticTypes type) {
    if (Ref<HapticManager> manager = HapticManager::Instance())
        manager->Vibrate(type);
}

} // namespace

void AnimationHapticEvents::LightHaptic() {
    Request(HapticTypes::Selection);
}

void AnimationHapticEvents::MediumHaptic() {
    Request(HapticTypes::LightImpact);
}

void AnimationHapticEvents::HeavyHaptic() {
    Request(HapticTypes::MediumImpact);
}

void AnimationHapticEvents::Operations(OperationTable<AnimationHapticEvents>& table) {
    table.Add("LightHaptic", &AnimationHapticEvents::LightHaptic);
    table.Add("MediumHaptic", &AnimationHapticEvents::MediumHaptic);
    table.Add("HeavyHaptic", &AnimationHapticEvents::HeavyHaptic);
}

} // namespace arcade
