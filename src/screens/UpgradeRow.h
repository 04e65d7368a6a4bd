#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>

namespace engine {
class RichTextLabel;
class UiImage;
} // namespace engine

namespace volley {

// One upgrade in the menu's shop: its name, what a level gives, the level owned, and a button that
// buys the next level for its price. The button is tinted by whether the coins cover the price and
// shows "MAX" once every level is owned; the row follows every purchase and every change of the coins.
class UpgradeRow : public Component {
public:
    std::string UpgradeId;
    Ref<RichTextLabel> NameText;
    Ref<RichTextLabel> DescriptionText;
    Ref<RichTextLabel> LevelText;
    Ref<RichTextLabel> PriceText;
    Ref<UiImage> BuyGraphic;
    Color AffordableColor{0.25f, 0.78f, 0.42f, 1.f};
    Color TooDearColor{0.32f, 0.35f, 0.46f, 1.f};
    // "{0}" is the level owned, "{1}" the last level.
    std::string LevelFormat = "Level {0}/{1}";
    std::string PriceFormat = "{0}";
    std::string MaxText = "MAX";

    // For the row's button.
    void BuyClick();
    void Refresh();

    void OnEnable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<UpgradeRow>& table);

private:
};

} // namespace volley
