/*
 * Watches the built level between its start and end events and turns what happens there into
 * coins. The start takes a snapshot of the enemies and of the number of coins; each update then
 * looks for new deaths, a streak that has run out and an emptied coin field. Every reward goes
 * through Pay, which keeps the level's sum and the player's total in step. The end event settles
 * what is still open before it writes the reward text.
 */
#include "src/gameplay/CoinRewards.h"

#include "engine/core/Fields.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/RichTextLabel.h"
#include "src/core/CoinsManager.h"
#include "src/core/LevelManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/CoinBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/LevelStars.h"
#include "src/generation/LevelGenerationManager.h"
#include "src/screens/ScreenText.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(CoinRewards);

void CoinRewards::Reflect(Fields& f) {
    f("StreakWindow", StreakWindow);
    f("StreakMin", StreakMin);
    f("StreakCoinsCap", StreakCoinsCap);
    f("CoinsPerStar", CoinsPerStar);
    f("CoinFieldBonus", CoinFieldBonus);
    f("Stars", Stars);
    f("RewardText", RewardText);
    f("RewardFormat", RewardFormat);
    f("CoinFieldText", CoinFieldText);
}

// Counts the kills from the threshold on, with a threshold below 1 treated as 1. With a minimum of
// 3 and a cap of 6, 2 kills pay 0, 3 pay 1, 5 pay 3, and 8 or more pay 6.
int CoinRewards::StreakCoins(int kills, int streakMin, int cap) {
    if (kills < std::max(streakMin, 1))
        return 0;
    return std::min(kills - std::max(streakMin, 1) + 1, cap);
}

void CoinRewards::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    Listen(level->OnLevelStart(), [this] { OnLevelStart(); });
    Listen(level->OnLevelWin(), [this] { OnLevelEnd(true); });
    Listen(level->OnLevelLose(), [this] { OnLevelEnd(false); });
}

void CoinRewards::OnLevelStart() {
    enemies.clear();
    levelCoins = 0;
    streak = 0;
    fieldPaid = false;
    fieldCoins = 0;
    tracking = true;
    const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
    const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
    if (!built)
        return;
    for (AIBehaviour* enemy : built->GetComponentsInChildren<AIBehaviour>())
        enemies.push_back(Ref<AIBehaviour>(enemy));
    // Runs parallel to enemies, index by index, so each death enters a streak only once.
    counted.assign(enemies.size(), false);
    fieldCoins = built->GetComponentsInChildren<CoinBehaviour>().size();
}

void CoinRewards::OnUpdate() {
    if (!tracking)
        return;
    const double now = Time::time();
    for (size_t i = 0; i < enemies.size(); ++i) {
        if (counted[i] || !enemies[i] || !enemies[i]->IsDead())
            continue;
        counted[i] = true;
        // The old streak is closed before this kill is added, otherwise a late kill would lengthen
        // a streak that had already run out.
        if (streak > 0 && now - lastKillTime > StreakWindow)
            CloseStreak();
        ++streak;
        lastKillTime = now;
    }
    if (streak > 0 && now - lastKillTime > StreakWindow)
        CloseStreak();
    // A level that started without coins never earns the bonus, and fieldPaid limits it to one
    // payment per level.
    if (fieldCoins > 0 && !fieldPaid) {
        const Ref<LevelGenerationManager> generation = LevelGenerationManager::Instance();
        const Ref<SceneObject> built = generation ? generation->GetLevel() : Ref<SceneObject>();
        if (built && built->GetComponentsInChildren<CoinBehaviour>().empty()) {
            fieldPaid = true;
            Pay(CoinFieldBonus);
            if (Ref<EffectsManager> effects = EffectsManager::Instance())
                effects->ShowBigText(CoinFieldText + " " + FormatText(RewardFormat, CoinFieldBonus));
        }
    }
}

void CoinRewards::CloseStreak() {
    Pay(StreakCoins(streak, StreakMin, StreakCoinsCap));
    streak = 0;
}

void CoinRewards::OnLevelEnd(bool won) {
    if (!tracking)
        return;
    // The kills of the last volley count, whatever the level's end.
    OnUpdate();
    // The level is over, so an open streak is paid now instead of waiting for its window to pass.
    if (streak > 0)
        CloseStreak();
    // Cleared only after the OnUpdate call above, which does nothing once tracking is off. It also
    // makes a second end event pay nothing.
    tracking = false;
    if (won && Stars)
        Pay(Stars->LastStars() * CoinsPerStar);
    if (RewardText)
        RewardText->SetText(FormatText(RewardFormat, levelCoins));
}

void CoinRewards::Pay(int coins) {
    if (coins <= 0)
        return;
    levelCoins += coins;
    if (Ref<CoinsManager> manager = CoinsManager::Instance())
        manager->SetCoins(manager->Coins() + coins);
}

} // namespace volley
