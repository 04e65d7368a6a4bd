#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>

namespace engine {
class RichTextLabel;
class UiImage;
} // namespace engine

namespace volley {

// One of the player's switches in the menu: music, sound effects, vibration or sharing analytics. It
// reads and flips the mute switch of the audio or the haptic manager, or the analytics sharing switch,
// which store it, and shows whether the channel is on with a tint and a label. A button on the same
// object calls Toggle.
class MuteSwitch : public Component {
public:
    enum class Channel : int32_t { Music = 0, SFX = 1, Vibration = 2, Analytics = 3 };

    volley::MuteSwitch::Channel Switch = Channel::Music;
    Ref<UiImage> TargetGraphic;
    Ref<RichTextLabel> TargetText;
    Color OnColor{0.25f, 0.78f, 0.42f, 1.f};
    Color OffColor{0.3f, 0.33f, 0.42f, 1.f};
    std::string OnText = "ON";
    std::string OffText = "OFF";

    // On while the channel is not muted; off as well when its manager is missing.
    bool IsOn() const;
    void Toggle();
    // Shows the manager's switch: on enabling, and after each toggle.
    void Refresh();

    void OnEnable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<MuteSwitch>& table);
};

ENGINE_ENUM_NAMES(MuteSwitch::Channel, "Music", "SFX", "Vibration", "Analytics");

} // namespace volley
