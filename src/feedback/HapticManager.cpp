/*
 * Filters haptic requests and passes the accepted ones to the world's haptics system. Typed
 * requests and the plain vibration share one time checkpoint, so either kind holds back the other
 * until the cooldown has passed. The mute switch is loaded from the key-value store on creation
 * and written back at each change.
 */
#include "src/feedback/HapticManager.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticRequest.h"
#include "engine/haptics/HapticsSystem.h"

namespace arcade {

ENGINE_COMPONENT(HapticManager);

namespace {

void Request(const HapticRequest& request) {
    World::Current().Service<HapticsSystem>().Play(request);
}

} // namespace

void HapticManager::OnCreate() {
    ComponentSingleton::OnCreate();
    // Sets the field directly, not through SetMuted, so starting up writes nothing to the store.
    muted = World::Current().Store().GetInt(HAPTICS_MUTED_KEY, 0) == 1;
}

void HapticManager::SetMuted(bool value) {
    muted = value;
    World::Current().Store().SetInt(HAPTICS_MUTED_KEY, value ? 1 : 0);
}

void HapticManager::Vibrate(HapticTypes hapticType) {
    // A refused request leaves the checkpoint alone, so a steady stream cannot extend the
    // cooldown: at 0.1 s, of requests at 0, 0.06 and 0.12 s the first and third play.
    if (muted || !CooledDown())
        return;
    Request(HapticRequest::Typed(hapticType));
    hapticFeedbackCooldownTimeCheckpoint = Time::timeAsDouble();
}

void HapticManager::TriggerVibrate() {
    if (!CooledDown())
        return;
    Request(HapticRequest::Vibration());
    hapticFeedbackCooldownTimeCheckpoint = Time::timeAsDouble();
}

void HapticManager::TriggerDefault() {
    // Leaves the checkpoint as it is, so a typed request right after this one is not held back by
    // it.
    Request(HapticRequest::DeviceDefault());
}

void HapticManager::Reflect(Fields& f) {
    f("MinTimeBetweenHaptic", minTimeBetweenHaptic).Alias("minTimeBetweenHaptic");
}

void HapticManager::Operations(OperationTable<HapticManager>& table) {
    table.Add<HapticTypes>("Vibrate", &HapticManager::Vibrate);
    table.Add("Mute", &HapticManager::Mute);
    table.Add("UnMute", &HapticManager::UnMute);
    table.Add("ToggleMute", &HapticManager::ToggleMute);
    table.Add("TriggerSelection", &HapticManager::TriggerSelection);
    table.Add("TriggerSuccess", &HapticManager::TriggerSuccess);
    table.Add("TriggerWarning", &HapticManager::TriggerWarning);
    table.Add("TriggerFailure", &HapticManager::TriggerFailure);
    table.Add("TriggerLightImpact", &HapticManager::TriggerLightImpact);
    table.Add("TriggerMediumImpact", &HapticManager::TriggerMediumImpact);
    table.Add("TriggerHeavyImpact", &HapticManager::TriggerHeavyImpact);
    table.Add("TriggerVibrate", &HapticManager::TriggerVibrate);
    table.Add("TriggerDefault", &HapticManager::TriggerDefault);
    table.Add("Cancel", &HapticManager::Cancel);
}

} // namespace arcade
