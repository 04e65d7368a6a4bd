/*
 * Watches a post by polling and answers with flashes, sounds and vibration. Each update compares
 * the health with that of the last one, then counts the enemies close in front and sounds an alarm
 * when the first arrives. Both signals share the sign's emission colour through a single flash
 * routine, so the newer flash replaces the older.
 */
#include "src/gameplay/PostFeedback.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "src/core/LevelManager.h"
#include "src/core/TimeScaleManager.h"
#include "src/feedback/AudioManager.h"
#include "src/feedback/HapticManager.h"
#include "src/gameplay/AIBehaviour.h"
#include "src/gameplay/EffectsManager.h"
#include "src/gameplay/FinishHealthBehaviour.h"

#include <algorithm>

namespace volley {

ENGINE_COMPONENT(PostFeedback);

void PostFeedback::Reflect(Fields& f) {
    f("Health", Health);
    f("Sign", Sign);
    f("HitFlash", HitFlash);
    f("AlarmFlash", AlarmFlash);
    f("FlashSeconds", FlashSeconds);
    f("HitShake", HitShake);
    f("HitHaptic", HitHaptic);
    f("HitClip", HitClip);
    f("AlarmDistance", AlarmDistance);
    f("AlarmSpacing", AlarmSpacing);
    f("AlarmHaptic", AlarmHaptic);
    f("AlarmClip", AlarmClip);
}

void PostFeedback::OnFirstFrame() {
    if (Health) {
        // The starting health is the baseline, so the first update doesn't take it for a loss.
        // Health assigned after this frame is not watched, as watching is set only here.
        lastHealth = Health->Health();
        watching = true;
    }
    StartRoutine(GatherEnemies());
}

Routine PostFeedback::GatherEnemies() {
    co_await WaitForEndOfFrame{};
    if (AlarmDistance <= 0.f)
        co_return;
    // The list is filled once, so enemies that appear later don't raise the alarm.
    for (AIBehaviour* enemy : World::Current().FindAll<AIBehaviour>())
        enemies.push_back(Ref<AIBehaviour>(enemy));
}

int PostFeedback::EnemiesNear() const {
    const Transform& post = GetTransform();
    int near = 0;
    for (const Ref<AIBehaviour>& enemy : enemies) {
        if (!enemy || enemy->IsDead())
            continue;
        // In front of the post and not yet past it.
        const float ahead = post.InverseTransformPoint(enemy->GetTransform().Position()).z;
        // Measured along the post's own z axis, with no limit sideways. At an AlarmDistance of 5,
        // an enemy at 3 counts, while those at 6 or -0.1 don't.
        if (ahead >= 0.f && ahead <= AlarmDistance)
            ++near;
    }
    return near;
}

void PostFeedback::OnUpdate() {
    if (watching && Health) {
        const int health = Health->Health();
        // A drop of several points within one frame gives one signal; a rise gives none but moves
        // the baseline up.
        if (health < lastHealth)
            OnPointLost();
        lastHealth = health;
    }
    if (AlarmDistance <= 0.f)
        return;
    const Ref<LevelManager> level = LevelManager::Instance();
    // Outside play the count is forced to zero, so enemies already close when play begins count as
    // new arrivals. Without a level manager the alarm works as in play.
    const int near = level && !level->IsPlaying() ? 0 : EnemiesNear();
    const double now = Time::timeAsDouble();
    // Sounds only on the change from none to some. With a spacing of 4 and an alarm at 10, an
    // arrival at 12 stays silent and is not made up for later, while one at 14 sounds. A negative
    // lastAlarm skips the spacing test.
    if (near > 0 && nearBefore == 0 && (lastAlarm < 0.0 || now - lastAlarm >= AlarmSpacing)) {
        lastAlarm = now;
        SoundAlarm();
    }
    nearBefore = near;
}

void PostFeedback::OnPointLost() {
    ++hitsShown;
    Flash(HitFlash);
    if (Sign) {
        Transform& sign = Sign->GetTransform();
        // The old tween must end first, because the new punch is sized from the scale the sign has
        // at that moment.
        Tweens::Kill(sign, true);
        Tweens::PunchScale(sign, sign.LocalScale() * 0.3f, 0.3f, 5, 1.f)->SetUnscaled(true);
    }
    if (Ref<EffectsManager> effects = EffectsManager::Instance())
        effects->CameraShake(HitShake);
    if (Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->Vibrate(HitHaptic);
    Play(HitClip);
}

void PostFeedback::SoundAlarm() {
    ++alarms;
    Flash(AlarmFlash);
    if (Ref<HapticManager> haptics = HapticManager::Instance())
        haptics->Vibrate(AlarmHaptic);
    Play(AlarmClip);
}

void PostFeedback::Flash(const Color& color) {
    if (!Sign)
        return;
    // Two fades running together would overwrite each other's colour every frame.
    StopRoutine(flashRoutine);
    flashRoutine = StartRoutine(FadeFlash(color));
}

// Takes the colour by value, since the routine goes on after the caller's reference may be gone.
Routine PostFeedback::FadeFlash(Color color) {
    const std::shared_ptr<Material>& material = Sign->material();
    for (float elapsed = 0.f; elapsed < FlashSeconds; elapsed += TimeScaleManager::PlayUnscaledDeltaTime()) {
        // With FlashSeconds at 0.4, a quarter of the glow is gone after 0.1 seconds. A
        // FlashSeconds of zero never enters the loop, so there is no division by zero.
        const float left = 1.f - elapsed / FlashSeconds;
        material->SetColor(Material::EmissionColor,
                           Color{color.r * left, color.g * left, color.b * left, 1.f});
        co_await NextFrame{};
    }
    // The last pass of the loop still leaves some glow, so black is set explicitly.
    material->SetColor(Material::EmissionColor, Color{0.f, 0.f, 0.f, 1.f});
}

void PostFeedback::Play(const std::shared_ptr<AudioClip>& clip) const {
    if (!clip)
        return;
    if (Ref<AudioManager> audio = AudioManager::Instance())
        audio->PlayOneShot(clip, AudioManager::AudioType::SFX);
}

} // namespace volley
