#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventHandlers.h"
#include "src/ArcadeNamespace.h"
#include "src/gestures/IEventBlocker.h"

#include <memory>
#include <string>

namespace engine {
class RichTextLabel;
class Sprite;
class UiImage;
} // namespace engine

namespace arcade {

class ZelPanel;

// Opens its panel on release and shows, by sprite, tint or label, whether that panel is open.
class ZelTabButton : public Component,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IEventBlocker {
public:
    Ref<ZelPanel> Panel;
    bool SwapSprites = false;
    std::shared_ptr<Sprite> OnSprite;
    std::shared_ptr<Sprite> OffSprite;
    bool SwapColors = false;
    Color OnColor{0.f, 0.f, 0.f, 0.f};
    Color OffColor{0.f, 0.f, 0.f, 0.f};
    Color PressedColor{0.f, 0.f, 0.f, 0.f};
    bool SwapText = false;
    std::string OnText = "Panel On";
    std::string OffText = "Panel Off";
    bool IsOn = false;
    Ref<UiImage> TargetGraphic;
    Ref<RichTextLabel> TargetText;
    // A release toggles the panel instead of only opening it.
    bool SelfClickToClose = false;

    bool IsButtonEnabled() const { return isButtonEnabled; }
    // Follows the panel's state: on while it is opened, opening or waiting to open.
    void ChangeState();

    void OnFirstFrame() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void BlockEvents(ZelGestureCapturer* gestureCapturer) override;
    void UnblockEvents(ZelGestureCapturer* gestureCapturer) override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<ZelTabButton>& table);

private:
    void ProcessState();
    void Tint(const Color& color);

    bool isButtonEnabled = true;
    Subscription panelOpen;
    Subscription panelClose;
};

} // namespace arcade
