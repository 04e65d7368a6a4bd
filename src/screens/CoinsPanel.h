#pragma once

#include "src/Namespace.h"
#include "src/panels/ZelPanel.h"

#include <memory>

namespace engine {
class AudioClip;
}

namespace volley {

// Shows the stored coin total and follows every change of it, open or not. Coins still flying to the
// counter (CoinFlyer) are held back from the shown number until they land, so the count goes up as
// each one arrives.
class CoinsPanel : public ZelPanel {
public:
    Ref<RichTextLabel> CoinsText;
    // Where flying coins land; it swells a little with each one.
    Ref<RectTransform> CoinIcon;
    std::shared_ptr<AudioClip> LandClip;

    // `count` coins of the stored total are on their way and not shown yet.
    void Hold(int count);
    // They arrived: shown, with a swell and a sound.
    void Land(int count);
    // They will not arrive (their flyer is gone): shown, quietly.
    void Release(int count);
    int InFlight() const { return inFlight; }
    // The number the counter shows.
    int Shown() const { return shown; }

    void OnInit();
    void OnOpen();
    void OnCoinsChange();

    void Reflect(Fields& f) override;
    static void Operations(OperationTable<CoinsPanel>& table);

private:
    int inFlight = 0;
    int shown = 0;
    Subscription coinsChange;
};

} // namespace volley
