#pragma once

#include "engine/core/Asset.h"
#include "src/Namespace.h"
#include "src/gameplay/Upgrade.h"

#include <string_view>
#include <vector>

namespace volley {

// The upgrades the shop sells, in the order it lists them.
//
//     {"type": "UpgradeCatalog", "Upgrades": [{"Id": "Arrows", "Name": "More Arrows",
//      "Description": "+10% arrows in every band", "Prices": [40, 70], "Step": 0.1}]}
class UpgradeCatalog : public Asset {
public:
    std::vector<Upgrade> Upgrades;

    // nullptr for an id the catalog does not hold.
    const Upgrade* Find(std::string_view id) const;

    void Reflect(Fields& f) override;
    // Ids are unique and not empty; every upgrade has a level; prices are above 0 and rise.
    void Validate(ContentReader& reader) override;
};

} // namespace volley
