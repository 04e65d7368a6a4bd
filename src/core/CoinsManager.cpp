/*
 * Stores the coin total before raising the change event, so a callback that calls Coins reads the
 * new value.
 */
#include "src/core/CoinsManager.h"

#include "engine/core/KeyValueStore.h"
#include "engine/core/World.h"
#include "src/ArcadeNamespace.h"

namespace arcade {

ENGINE_COMPONENT(CoinsManager);

int CoinsManager::Coins() const {
    return World::Current().Store().GetInt(coinsKey, 0);
}

void CoinsManager::SetCoins(int value) {
    World::Current().Store().SetInt(coinsKey, value);
    OnCoinsChange.Raise();
}

} // namespace arcade
