/*
 * Works out levels, prices and effects from the catalog and the stored level, keeping no copy of
 * the level itself. Buy builds on the queries: it checks CanAfford, writes the new level and coin
 * total, then tells the listeners.
 */
#include "src/gameplay/UpgradesManager.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "src/core/CoinsManager.h"
#include "src/gameplay/UpgradeCatalog.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(UpgradesManager);

void UpgradesManager::Reflect(Fields& f) {
    f("Catalog", Catalog);
}

const Upgrade* UpgradesManager::Find(std::string_view id) const {
    return Catalog ? Catalog->Find(id) : nullptr;
}

int UpgradesManager::Level(std::string_view id) const {
    const Upgrade* upgrade = Find(id);
    if (!upgrade)
        return 0;
    return std::clamp(World::Current().Store().GetInt(LevelKey(id), 0), 0, upgrade->MaxLevel());
}

int UpgradesManager::MaxLevel(std::string_view id) const {
    const Upgrade* upgrade = Find(id);
    return upgrade ? upgrade->MaxLevel() : 0;
}

std::optional<int> UpgradesManager::NextPrice(std::string_view id) const {
    const Upgrade* upgrade = Find(id);
    if (!upgrade)
        return std::nullopt;
    const int level = Level(id);
    if (level >= upgrade->MaxLevel())
        return std::nullopt;
    // The owned level is the index of the next price: with prices 40, 70 and level 1 owned,
    // Prices[1] gives 70 for level 2. The check above keeps the index in range.
    return upgrade->Prices[static_cast<size_t>(level)];
}

bool UpgradesManager::CanAfford(std::string_view id) const {
    const std::optional<int> price = NextPrice(id);
    const Ref<CoinsManager> coins = CoinsManager::Instance();
    return price && coins && coins->Coins() >= *price;
}

bool UpgradesManager::Buy(std::string_view id) {
    if (!CanAfford(id))
        return false;
    // CanAfford has shown that a price exists. Price and level are read before the write, since
    // both follow from the stored level.
    const int price = *NextPrice(id);
    const int level = Level(id);
    Ref<CoinsManager> coins = CoinsManager::Instance();
    // Both writes go into this frame's transaction: the store keeps both or neither.
    World::Current().Store().SetInt(LevelKey(id), level + 1);
    coins->SetCoins(coins->Coins() - price);
    // Raised after both writes, so listeners read the new level and total.
    OnUpgradesChange.Raise();
    return true;
}

float UpgradesManager::Effect(std::string_view id) const {
    const Upgrade* upgrade = Find(id);
    return upgrade ? static_cast<float>(Level(id)) * upgrade->Step : 0.f;
}

} // namespace volley
