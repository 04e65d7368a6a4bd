#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <string>

namespace engine {
class RichTextLabel;
}

namespace volley {

// The coin total on a label of its own, following every change of it: the shop's count, so that
// what can be afforded is seen where it is spent (the HUD's counter is under the menu).
//
//     {"type": "CoinTotalLabel", "Text": {"ref": "Coins/Value#RichTextLabel"}, "Format": "{0}"}
class CoinTotalLabel : public Component {
public:
    Ref<RichTextLabel> Text;
    // "{0}" is the coin total.
    std::string Format = "{0}";

    void Refresh();

    void OnEnable() override;
    void Reflect(Fields& f) override;
};

} // namespace volley
