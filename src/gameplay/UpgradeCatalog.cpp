/*
 * Finds upgrades by Id with a linear scan, and checks the loaded list, reporting broken rules to
 * the reader.
 */
#include "src/gameplay/UpgradeCatalog.h"

#include "engine/core/ContentReader.h"
#include "engine/core/TypeRegistry.h"

#include <set>

namespace volley {

ENGINE_ASSET(UpgradeCatalog);

void UpgradeCatalog::Reflect(Fields& f) {
    f("Upgrades", Upgrades);
}

// The result points into Upgrades, so it holds only while that vector is left unchanged.
const Upgrade* UpgradeCatalog::Find(std::string_view id) const {
    for (const Upgrade& upgrade : Upgrades)
        if (upgrade.Id == id)
            return &upgrade;
    return nullptr;
}

void UpgradeCatalog::Validate(ContentReader& reader) {
    std::set<std::string> ids;
    for (const Upgrade& upgrade : Upgrades) {
        if (upgrade.Id.empty())
            reader.Fail("an upgrade has no Id");
        // The second member of insert's result is false when the set already holds the Id.
        if (!ids.insert(upgrade.Id).second)
            reader.Fail("the Id '" + upgrade.Id + "' is used by two upgrades");
        if (upgrade.Prices.empty())
            reader.Fail("the upgrade '" + upgrade.Id + "' has no Prices, so it has no level to buy");
        for (size_t i = 0; i < upgrade.Prices.size(); ++i) {
            if (upgrade.Prices[i] <= 0)
                reader.Fail("the upgrade '" + upgrade.Id + "' has a price of " +
                            std::to_string(upgrade.Prices[i]) + "; prices are above 0");
            // Equal prices fail too: with 40, 40 the check at i = 1 reports level 2.
            if (i > 0 && upgrade.Prices[i] <= upgrade.Prices[i - 1])
                reader.Fail("the upgrade '" + upgrade.Id + "' has Prices that do not rise at level " +
                            std::to_string(i + 1));
        }
    }
}

} // namespace volley
