#pragma once

#include "engine/core/Fields.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace volley {

// One upgrade of the shop: bought level by level with coins, each level dearer than the one before.
// Its effect grows by Step per level bought; what the step means belongs to the upgrade's Id (a share
// of arrows, of force, of cooldown, or whole points of defence).
struct Upgrade {
    // Names the stored level ("Upgrade " + Id) and the effect; never shown.
    std::string Id;
    std::string Name;
    // What one level gives, as the shop shows it.
    std::string Description;
    // The price of level 1, 2, ...: as many levels as prices.
    std::vector<int32_t> Prices;
    float Step = 0.f;

    int32_t MaxLevel() const { return static_cast<int32_t>(Prices.size()); }

    void Reflect(Fields& f) {
        f("Id", Id);
        f("Name", Name);
        f("Description", Description);
        f("Prices", Prices);
        f("Step", Step);
    }
};

} // namespace volley
