#pragma once

#include "engine/core/Time.h"
#include "engine/haptics/HapticTypes.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingleton.h"

#include <limits>

namespace arcade {

// The one way the game asks for vibration. One cooldown for every type keeps bursts of events (a volley
// landing, a ragdoll tumbling) down to one haptic per interval of game time. The mute switch is the
// player's setting, kept in the key-value store like the audio channels' switches; the cooldown lives
// for the run only.
class HapticManager : public ComponentSingleton<HapticManager> {
public:
    // 1 = muted, 0 or missing = not muted.
    static constexpr const char* HAPTICS_MUTED_KEY = "HapticsMuted";

    bool Muted() const { return muted; }
    float minTimeBetweenHaptic = 0.1f;

    // Plays the pattern of `hapticType` unless muted or within the cooldown of the last accepted
    // request; a refused request is dropped, not queued.
    void Vibrate(HapticTypes hapticType);
    // Each stores the switch at once.
    void Mute() { SetMuted(true); }
    void UnMute() { SetMuted(false); }
    void ToggleMute() { SetMuted(!muted); }

    void TriggerSelection() { Vibrate(HapticTypes::Selection); }
    void TriggerSuccess() { Vibrate(HapticTypes::Success); }
    void TriggerWarning() { Vibrate(HapticTypes::Warning); }
    void TriggerFailure() { Vibrate(HapticTypes::Failure); }
    void TriggerLightImpact() { Vibrate(HapticTypes::LightImpact); }
    void TriggerMediumImpact() { Vibrate(HapticTypes::MediumImpact); }
    void TriggerHeavyImpact() { Vibrate(HapticTypes::HeavyImpact); }
    // The plain vibration, under the cooldown but not the mute switch.
    void TriggerVibrate();
    // The device's own default vibration, at once: no mute switch, no cooldown.
    void TriggerDefault();
    // Nothing to cancel: patterns are short and play out.
    void Cancel() {}

    float CooldownCheckpoint() const { return static_cast<float>(hapticFeedbackCooldownTimeCheckpoint); }

    // Restores the stored switch.
    void OnCreate() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<HapticManager>& table);

private:
    void SetMuted(bool value);
    bool CooledDown() const { return Time::timeSince(hapticFeedbackCooldownTimeCheckpoint) >= minTimeBetweenHaptic; }

    bool muted = false;
    // Full precision, so that a request exactly the cooldown after the last one passes however late in
    // the run.
    double hapticFeedbackCooldownTimeCheckpoint = std::numeric_limits<float>::lowest();
};

} // namespace arcade
