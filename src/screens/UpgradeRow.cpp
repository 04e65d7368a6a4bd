/*
 * Fills a row's texts and tint from the upgrade that UpgradesManager finds under UpgradeId, and
 * turns a click into a purchase there. Enabling the row listens to the upgrade and coin events and
 * draws it once; after that both events and each click lead back to Refresh. Refresh rereads
 * everything from the manager, so the row holds no level or price that could go stale.
 */
#include "src/screens/UpgradeRow.h"

#include "engine/core/Fields.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/UiImage.h"
#include "src/core/CoinsManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/Upgrade.h"
#include "src/gameplay/UpgradesManager.h"
#include "src/screens/ScreenText.h"

namespace volley {

ENGINE_COMPONENT(UpgradeRow);

void UpgradeRow::Reflect(Fields& f) {
    f("UpgradeId", UpgradeId);
    f("NameText", NameText);
    f("DescriptionText", DescriptionText);
    f("LevelText", LevelText);
    f("PriceText", PriceText);
    f("BuyGraphic", BuyGraphic);
    f("AffordableColor", AffordableColor);
    f("TooDearColor", TooDearColor);
    f("LevelFormat", LevelFormat);
    f("PriceFormat", PriceFormat);
    f("MaxText", MaxText);
}

void UpgradeRow::Operations(OperationTable<UpgradeRow>& table) {
    table.Add("BuyClick", &UpgradeRow::BuyClick);
}

void UpgradeRow::OnEnable() {
    Ref<UpgradesManager> upgrades = UpgradesManager::Instance();
    Ref<CoinsManager> coins = CoinsManager::Instance();
    // With either manager absent, neither event is listened to.
    if (upgrades && coins) {
        Listen(upgrades->OnUpgradesChange, [this] { Refresh(); });
        Listen(coins->OnCoinsChange, [this] { Refresh(); });
    }
    Refresh();
}

void UpgradeRow::BuyClick() {
    Ref<UpgradesManager> upgrades = UpgradesManager::Instance();
    if (!upgrades)
        return;
    const bool bought = upgrades->Buy(UpgradeId);
    if (Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->Vibrate(bought ? HapticTypes::Success : HapticTypes::Warning);
    Refresh();
}

void UpgradeRow::Refresh() {
    const Ref<UpgradesManager> upgrades = UpgradesManager::Instance();
    const Upgrade* upgrade = upgrades ? upgrades->Find(UpgradeId) : nullptr;
    // An id that isn't found leaves the texts and tint as they were.
    if (!upgrade)
        return;
    if (NameText)
        NameText->SetText(upgrade->Name);
    if (DescriptionText)
        DescriptionText->SetText(upgrade->Description);
    if (LevelText) {
        std::string text = FormatText(LevelFormat, upgrades->Level(UpgradeId));
        // The second placeholder is filled here, first occurrence only: at level 2 of 5, "Level
        // 2/{1}" becomes "Level 2/5".
        if (const size_t at = text.find("{1}"); at != std::string::npos)
            text.replace(at, 3, std::to_string(upgrade->MaxLevel()));
        LevelText->SetText(text);
    }
    const std::optional<int> price = upgrades->NextPrice(UpgradeId);
    // The optional is tested, not the number, so a price of 0 is still shown as a price.
    if (PriceText)
        PriceText->SetText(price ? FormatText(PriceFormat, *price) : MaxText);
    if (BuyGraphic)
        BuyGraphic->SetColor(upgrades->CanAfford(UpgradeId) ? AffordableColor : TooDearColor);
}

} // namespace volley
