/*
 * Writes the coin total into a label through a format, once on enabling and again at each change
 * the coins manager announces.
 */
#include "src/screens/CoinTotalLabel.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/CoinsManager.h"
#include "src/screens/ScreenText.h"

namespace volley {

ENGINE_COMPONENT(CoinTotalLabel);

void CoinTotalLabel::Reflect(Fields& f) {
    f("Text", Text);
    f("Format", Format);
}

void CoinTotalLabel::OnEnable() {
    if (Ref<CoinsManager> coins = CoinsManager::Instance())
        Listen(coins->OnCoinsChange, [this] { Refresh(); });
    // The event reports only changes, so the current total is written here; without a manager it
    // is 0.
    Refresh();
}

void CoinTotalLabel::Refresh() {
    const Ref<CoinsManager> coins = CoinsManager::Instance();
    if (Text)
        Text->SetText(FormatText(Format, coins ? coins->Coins() : 0));
}

} // namespace volley
