/*
 * Reads and flips the one setting that Switch selects, and paints the result on an optional image
 * and label. No copy of the state is kept here: Toggle changes it at its owner, then Refresh asks
 * IsOn again, so the display follows what the owner reports.
 */
#include "src/screens/MuteSwitch.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/analytics/Analytics.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"

namespace volley {

ENGINE_COMPONENT(MuteSwitch);

void MuteSwitch::Operations(OperationTable<MuteSwitch>& table) {
    table.Add("Toggle", &MuteSwitch::Toggle);
    table.Add("Refresh", &MuteSwitch::Refresh);
}

bool MuteSwitch::IsOn() const {
    // Sharing is stored as enabled, the other channels as muted, so only those are negated.
    if (Switch == Channel::Analytics)
        return Analytics::SharingEnabled();
    if (Switch == Channel::Vibration) {
        const Ref<HapticManager> haptics = HapticManager::Instance();
        return haptics && !haptics->Muted();
    }
    // Music and SFX are left at this point, and both belong to the audio manager.
    const Ref<AudioManager> audio = AudioManager::Instance();
    if (!audio)
        return false;
    return Switch == Channel::Music ? !audio->MusicMuted() : !audio->SFXMuted();
}

void MuteSwitch::Toggle() {
    if (Switch == Channel::Analytics) {
        Analytics::SetSharing(!Analytics::SharingEnabled());
    } else if (Switch == Channel::Vibration) {
        if (const Ref<HapticManager> haptics = HapticManager::Instance())
            haptics->ToggleMute();
    } else if (const Ref<AudioManager> audio = AudioManager::Instance()) {
        audio->ToggleMute(Switch == Channel::Music ? AudioManager::AudioType::Music
                                                   : AudioManager::AudioType::SFX);
    }
    // Runs even when the manager was missing and nothing was flipped; the switch then shows as
    // off.
    Refresh();
}

void MuteSwitch::Refresh() {
    // Read once so that tint and text agree: with SFX selected and muted, this is false and gives
    // OffColor and OffText.
    const bool on = IsOn();
    if (TargetGraphic)
        TargetGraphic->SetColor(on ? OnColor : OffColor);
    if (TargetText)
        TargetText->SetText(on ? OnText : OffText);
}

void MuteSwitch::OnEnable() {
    Refresh();
}

void MuteSwitch::Reflect(Fields& f) {
    f("Switch", Switch);
    f("TargetGraphic", TargetGraphic);
    f("TargetText", TargetText);
    f("OnColor", OnColor);
    f("OffColor", OffColor);
    f("OnText", OnText);
    f("OffText", OffText);
}

} // namespace volley
