#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/Namespace.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class RichTextLabel;
}

namespace volley {

class AIBehaviour;
class LevelStars;

// Pays the coins the upgrades are bought with, beside the coins collected one by one: a kill streak
// (kills that follow each other within StreakWindow game seconds) of StreakMin or more, each star of
// a won level, and a coin field cleared (every coin of a level collected). What the level paid shows
// on the win card.
class CoinRewards : public Component {
public:
    float StreakWindow = 0.6f;
    int32_t StreakMin = 3;
    // Coins for a streak: one per kill past StreakMin − 1, at most StreakCoinsCap.
    int32_t StreakCoinsCap = 6;
    int32_t CoinsPerStar = 4;
    int32_t CoinFieldBonus = 10;
    Ref<LevelStars> Stars;
    Ref<RichTextLabel> RewardText;
    // "{0}" is the coins the level paid.
    std::string RewardFormat = "+{0} coins";
    std::string CoinFieldText = "Coin field cleared!";

    // The coins a streak of `kills` pays.
    static int StreakCoins(int kills, int streakMin, int cap);

    // The coins paid since the level started.
    int LevelCoins() const { return levelCoins; }

    void OnEnable() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    void OnLevelStart();
    void OnLevelEnd(bool won);
    void CloseStreak();
    void Pay(int coins);

    std::vector<Ref<AIBehaviour>> enemies;
    std::vector<bool> counted;
    size_t fieldCoins = 0;
    bool fieldPaid = false;
    bool tracking = false;
    int streak = 0;
    double lastKillTime = 0.0;
    int levelCoins = 0;
};

} // namespace volley
