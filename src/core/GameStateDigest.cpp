/*
 * Adds the level, score and coin values to the digest under separate names, reading them through
 * the managers' own singletons rather than the world passed in.
 */
#include "src/core/GameStateDigest.h"

#include "src/core/CoinsManager.h"
#include "src/core/LevelManager.h"
#include "src/core/ScoreManager.h"

namespace arcade {

void DigestGameState(engine::World&, engine::StateDigest& digest) {
    using Hasher = engine::StateDigest::Hasher;
    // The casts pin each hashed value to 32 bits, whatever type the getter returns.
    if (const Ref<LevelManager> level = LevelManager::Instance())
        digest.Add("level", Hasher().Add(int32_t(level->Level())).Add(int32_t(level->LevelState())));
    if (const Ref<ScoreManager> score = ScoreManager::Instance())
        digest.Add("score", Hasher().Add(int32_t(score->Score())).Add(int32_t(score->BestScore())));
    if (const Ref<CoinsManager> coins = CoinsManager::Instance())
        digest.Add("coins", Hasher().Add(int32_t(coins->Coins())));
}

} // namespace arcade
