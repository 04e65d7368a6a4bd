/*
 * Polls a fixed list of enemies and turns their deaths into streak feedback. Each update collects
 * the deaths not yet counted, extends or restarts the streak, and hands their average position on
 * for the callout, hit-stop and clips. The streak window runs on game time, while hit-stop spacing
 * and clip delays run on real time, so a held time scale does not stretch them.
 */
#include "src/gameplay/KillStreakBehaviour.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/haptics/HapticTypes.h"
#include "src/core/LevelManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/screens/ScreenText.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(KillStreakBehaviour);

namespace {
// Real seconds between clips that would otherwise be asked for in one frame.
constexpr float SOUND_GAP = 0.05f;
} // namespace

void KillStreakBehaviour::Reflect(Fields& f) {
    f("StreakWindow", StreakWindow);
    f("StreakNames", StreakNames);
    f("StreakFormat", StreakFormat);
    f("HitStopScale", HitStopScale);
    f("HitStopSeconds", HitStopSeconds);
    f("HitStopSpacing", HitStopSpacing);
    f("StreakClips", StreakClips);
    f("HitStopClip", HitStopClip);
}

std::string KillStreakBehaviour::CalloutText(int count, const std::vector<std::string>& names,
                                             const std::string& format) {
    if (count < 2)
        return {};
    // Names start at a count of 2: with the two default names, 3 gives index 1, "Triple!", while 4
    // gives index 2, past the list, and uses the format.
    const size_t index = static_cast<size_t>(count - 2);
    if (index < names.size())
        return names[index];
    return FormatText(format, count);
}

void KillStreakBehaviour::OnFirstFrame() {
    StartRoutine(GatherEnemies());
}

Routine KillStreakBehaviour::GatherEnemies() {
    co_await WaitForEndOfFrame{};
    for (AIBehaviour* enemy : World::Current().FindAll<AIBehaviour>())
        if (!enemy->IsDead())
            enemies.push_back(Ref<AIBehaviour>(enemy));
    // Runs parallel to enemies by index, so both must keep the same length and order.
    counted.assign(enemies.size(), false);
}

void KillStreakBehaviour::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    // A callout must never stand over the result card.
    const auto clear = [] {
        if (Ref<EffectsManager> effects = EffectsManager::Instance())
            effects->ClearCallout();
    };
    Listen(level->OnLevelWin(), clear);
    Listen(level->OnLevelLose(), clear);
}

void KillStreakBehaviour::OnUpdate() {
    int kills = 0;
    glm::vec3 impact(0.f);
    for (size_t i = 0; i < enemies.size(); ++i) {
        if (counted[i])
            continue;
        // An enemy taken out of the scene without dying was not killed.
        if (!enemies[i]) {
            counted[i] = true;
            continue;
        }
        if (!enemies[i]->IsDead())
            continue;
        counted[i] = true;
        impact += enemies[i]->GetTransform().Position();
        ++kills;
    }
    if (kills == 0)
        return;
    const double now = Time::timeAsDouble();
    // The gap is measured from the latest kill, not the streak's start: with a window of 0.6,
    // kills at 0, 0.5 and 1.0 make 3, and one at 1.7 starts again at 1.
    if (streak == 0 || now - lastKillTime > StreakWindow)
        streak = 0;
    lastKillTime = now;
    const int before = streak;
    streak += kills;
    const Ref<LevelManager> level = LevelManager::Instance();
    // Three kills in one update can take the streak from 0 to 3, which gives one callout for 3 and
    // none for 2. Outside play the streak still counts but stays silent.
    if (streak >= 2 && before < streak && (!level || level->IsPlaying()))
        OnStreakGrew(impact / static_cast<float>(kills));
}

void KillStreakBehaviour::OnStreakGrew(const glm::vec3& impact) {
    if (Ref<EffectsManager> effects = EffectsManager::Instance())
        effects->ShowCallout(CalloutText(streak, StreakNames, StreakFormat), impact);
    const float now = Time::realtimeSinceStartup();
    // A negative value means no hit-stop yet, so the first one never waits. Within the spacing,
    // the callout and streak clip still come.
    if (lastHitStop < 0.f || now - lastHitStop >= HitStopSpacing) {
        lastHitStop = now;
        if (Ref<TimeScaleManager> time = TimeScaleManager::Instance())
            time->Hold(HitStopScale, HitStopSeconds);
        if (Ref<HapticManager> haptics = HapticManager::Instance())
            haptics->Vibrate(HapticTypes::HeavyImpact);
        StartRoutine(PlayAfter(HitStopClip, SOUND_GAP));
    }
    // The streak is at least 2 here, so the index cannot go below 0; with three clips, a streak of
    // 5 stays on index 2.
    if (!StreakClips.empty())
        StartRoutine(
            PlayAfter(StreakClips[std::min<size_t>(streak - 2, StreakClips.size() - 1)], 2.f * SOUND_GAP));
}

// Taking the clip by value keeps it owned by the coroutine during the wait.
Routine KillStreakBehaviour::PlayAfter(std::shared_ptr<AudioClip> clip, float realSeconds) {
    if (!clip)
        co_return;
    co_await WaitForSecondsRealtime{realSeconds};
    if (Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

} // namespace volley
