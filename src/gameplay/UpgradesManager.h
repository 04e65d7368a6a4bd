#pragma once

#include "engine/core/Callbacks.h"
#include "src/Namespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/core/NoOpCallbacks.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace volley {

class UpgradeCatalog;
struct Upgrade;

// The upgrades shop: which level of each upgrade the player owns, what the next level costs, and the
// purchase, paid with coins. Levels live in the key-value store ("Upgrade " + id) beside the coin
// total and are read from there on every access, so a purchase (coins down, level up, in the same
// frame's transaction) is never half kept.
class UpgradesManager : public ComponentSingleton<UpgradesManager> {
public:
    // The ids the game gives an effect to.
    static constexpr const char* ARROWS = "Arrows";
    static constexpr const char* BOW = "Bow";
    static constexpr const char* DEFENCES = "Defences";
    static constexpr const char* DRAW = "Draw";
    static constexpr const char* LEVEL_KEY_PREFIX = "Upgrade ";

    std::shared_ptr<UpgradeCatalog> Catalog;

    // Raised after every purchase.
    Callbacks<> OnUpgradesChange = NoOpCallbacks<>();

    static std::string LevelKey(std::string_view id) { return LEVEL_KEY_PREFIX + std::string(id); }

    // nullptr for an id the catalog does not hold.
    const Upgrade* Find(std::string_view id) const;
    // The level owned, 0 to MaxLevel; a stored value out of that range (an older catalog, a damaged
    // store) counts as the nearest level there is. 0 for an unknown id.
    int Level(std::string_view id) const;
    // 0 for an unknown id.
    int MaxLevel(std::string_view id) const;
    // The price of the next level; empty once every level is owned, or for an unknown id.
    std::optional<int> NextPrice(std::string_view id) const;
    // A next level exists and the coin total covers it.
    bool CanAfford(std::string_view id) const;
    // Pays for the next level and stores it; false, with nothing changed, when it cannot be afforded.
    bool Buy(std::string_view id);
    // Level × Step: what the owned levels add up to; 0 for an unknown id.
    float Effect(std::string_view id) const;

    void Reflect(Fields& f) override;
};

} // namespace volley
