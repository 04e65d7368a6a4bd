#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/haptics/HapticTypes.h"
#include "src/Namespace.h"
#include "src/gameplay/ImpulseType.h"

#include <memory>
#include <vector>

namespace engine {
class AudioClip;
class MeshRenderer;
} // namespace engine

namespace volley {

class AIBehaviour;
class FinishHealthBehaviour;

// What a post of the base does when it matters: when its count loses a point the sign flashes,
// swells, the camera shakes, the phone buzzes and a thud plays; when a living enemy comes within
// AlarmDistance in front of it, an alarm sounds and the sign flashes in the alarm colour. It watches
// the count and the enemies rather than being called, so the base's rules stay as they are.
class PostFeedback : public Component {
public:
    Ref<FinishHealthBehaviour> Health;
    // The sign that flashes (its emission) and swells.
    Ref<MeshRenderer> Sign;
    Color HitFlash{1.f, 0.25f, 0.2f, 1.f};
    Color AlarmFlash{1.f, 0.75f, 0.1f, 1.f};
    // Real seconds a flash takes to fade.
    float FlashSeconds = 0.35f;
    ImpulseType HitShake = ImpulseType::Medium;
    HapticTypes HitHaptic = HapticTypes::Failure;
    std::shared_ptr<AudioClip> HitClip;
    // Metres in front of the post (along its forward axis) where an enemy sounds the alarm; 0 for none.
    float AlarmDistance = 0.f;
    // Game seconds the alarm stays quiet after sounding, however many more come close.
    float AlarmSpacing = 3.f;
    HapticTypes AlarmHaptic = HapticTypes::Warning;
    std::shared_ptr<AudioClip> AlarmClip;

    // How many of `enemies` are alive and within `distance` in front of the post, along its forward axis.
    int EnemiesNear() const;
    int HitsShown() const { return hitsShown; }
    int AlarmsSounded() const { return alarms; }

    void OnFirstFrame() override;
    void OnUpdate() override;
    void Reflect(Fields& f) override;

private:
    Routine GatherEnemies();
    void OnPointLost();
    void SoundAlarm();
    void Flash(const Color& color);
    Routine FadeFlash(Color color);
    void Play(const std::shared_ptr<AudioClip>& clip) const;

    std::vector<Ref<AIBehaviour>> enemies;
    int lastHealth = 0;
    bool watching = false;
    int hitsShown = 0;
    int alarms = 0;
    int nearBefore = 0;
    double lastAlarm = -1.0;
    RoutineHandle flashRoutine;
};

} // namespace volley
