/*
 * Plays the win and loss clips from level events, and finds the other moments by comparing each
 * frame's state with the last one's. The remembered values are updated after the comparison, so a
 * change sounds once.
 */
#include "src/gameplay/VolleyFeedback.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/haptics/HapticTypes.h"
#include "src/core/CoinsManager.h"
#include "src/core/LevelManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/ArcherBehaviour.h"
#include "src/gameplay/KillProgressBehaviour.h"

namespace volley {

ENGINE_COMPONENT(VolleyFeedback);

void VolleyFeedback::Reflect(Fields& f) {
    f("Archer", Archer);
    f("Kills", Kills);
    f("DrawClip", DrawClip);
    f("ReleaseClip", ReleaseClip);
    f("KillClip", KillClip);
    f("CoinClip", CoinClip);
    f("WinClip", WinClip);
    f("LoseClip", LoseClip);
}

void VolleyFeedback::OnEnable() {
    Ref<LevelManager> level = LevelManager::Instance();
    if (!level)
        return;
    Listen(level->OnLevelWin(), [this] { Play(WinClip); });
    Listen(level->OnLevelLose(), [this] { Play(LoseClip); });
}

void VolleyFeedback::Play(const std::shared_ptr<AudioClip>& clip) const {
    if (!clip)
        return;
    // A missing clip or audio manager means silence, not an error.
    if (Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

void VolleyFeedback::OnUpdate() {
    if (Archer) {
        const bool loaded = Archer->IsLoaded();
        const bool shooting = Archer->IsShooting();
        // Only the step from not loaded to loaded counts; a bow that stays loaded plays nothing
        // more.
        if (loaded && !wasLoaded)
            Play(DrawClip);
        if (shooting && !wasShooting) {
            Play(ReleaseClip);
            if (Ref<HapticManager> haptics = HapticManager::Instance())
                haptics->Vibrate(HapticTypes::LightImpact);
        }
        wasLoaded = loaded;
        wasShooting = shooting;
    }
    if (Kills) {
        const float progress = Kills->Progress();
        // However many kills land within one frame, the clip is asked for once. A fall in progress
        // is recorded silently.
        if (progress > lastProgress)
            Play(KillClip);
        lastProgress = progress;
    }
    if (Ref<CoinsManager> coins = CoinsManager::Instance()) {
        const int32_t now = coins->Coins();
        // A lastCoins of -1 means no total has been seen, so coins already owned at the start make
        // no sound; spending makes none either.
        if (lastCoins >= 0 && now > lastCoins)
            Play(CoinClip);
        lastCoins = now;
    }
}

} // namespace volley
