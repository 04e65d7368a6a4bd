#pragma once

#include "engine/core/Callbacks.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingleton.h"
#include "src/core/NoOpCallbacks.h"

#include <string>

namespace arcade {

// The coin total lives only in the key-value store and is read from there on every access, so a
// value written by anyone else is what the next read returns.
class CoinsManager : public ComponentSingleton<CoinsManager> {
public:
    // A plain list: users add to it directly.
    Callbacks<> OnCoinsChange = NoOpCallbacks<>();

    // 0 when nothing is stored.
    int Coins() const;
    // No comparison and no range test: every assignment is stored and announced.
    void SetCoins(int value);

private:
    std::string coinsKey = "Coins";
};

} // namespace arcade
