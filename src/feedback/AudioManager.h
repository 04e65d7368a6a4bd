#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EnumNames.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "src/ArcadeNamespace.h"
#include "src/core/ComponentSingleton.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace arcade {

class AudioPack;

// Plays the game's music and sound effects on two sources of the scene, one per channel, and keeps a
// mute switch per channel in the key-value store. One-shots are throttled, in real time so that slow
// motion does not let more through: a burst of contacts would otherwise stack into noise. Both
// sources must be set in the scene for their channel to mute or play.
class AudioManager : public ComponentSingleton<AudioManager> {
public:
    enum class AudioType : int32_t { Music = 0, SFX = 1 };

    const Ref<AudioSource>& MusicAudioSource() const { return musicAudioSource; }
    const Ref<AudioSource>& SFXAudioSource() const { return sfxAudioSource; }
    bool MusicMuted() const { return musicMuted; }
    bool SFXMuted() const { return sfxMuted; }

    // Muting goes through the sources' own flags, so a muted channel still plays, silently, and its
    // one-shots count for the throttling. A type other than Music or SFX does nothing here and below.
    void Mute(AudioType audioType);
    void UnMute(AudioType audioType);
    void ToggleMute(AudioType audioType);
    void MuteMusic() { Mute(AudioType::Music); }
    void UnMuteMusic() { UnMute(AudioType::Music); }
    void MuteSFX() { Mute(AudioType::SFX); }
    void UnMuteSFX() { UnMute(AudioType::SFX); }

    // Plays the clip once over whatever the channel's source plays, unless it comes too soon after
    // the last accepted one-shot or after the same clip; a refused request is dropped, not queued.
    void PlayOneShot(const std::shared_ptr<AudioClip>& audioClip, AudioType audioType, float volumeScale);
    // At the channel source's current volume as the scale. The source applies its volume as well, so
    // it counts twice: a channel at 0.5 plays these at 0.25.
    void PlayOneShot(const std::shared_ptr<AudioClip>& audioClip, AudioType audioType);
    void PlayOneShotMusic(const std::shared_ptr<AudioClip>& audioClip) {
        PlayOneShot(audioClip, AudioType::Music);
    }
    void PlayOneShotSFX(const std::shared_ptr<AudioClip>& audioClip) {
        PlayOneShot(audioClip, AudioType::SFX);
    }
    // Plays the pack's clips one after another, without end, each a second after the last one ended.
    // Only disabling or destroying the manager stops it; a second call plays a second list interleaved.
    void PlayAudioPack(std::shared_ptr<AudioPack> audioPack, AudioType audioType);

    void OnCreate() override;
    void OnDisable() override;
    void Reflect(Fields& f) override;
    static void Operations(OperationTable<AudioManager>& table);

private:
    void SetMusicMuted(bool value);
    void SetSFXMuted(bool value);
    void SetChannelMuted(AudioType audioType, bool muted);
    Routine RestrictPlayback(std::shared_ptr<AudioClip> audioClip, float time);
    Routine PlayAudioPackProcess(std::shared_ptr<AudioPack> audioPack, AudioType audioType);

    Ref<AudioSource> musicAudioSource;
    Ref<AudioSource> sfxAudioSource;
    bool musicMuted = false;
    bool sfxMuted = false;
    float allAudioMinTimeBetweenPlayback = 0.f;
    float oneAudioMinTimeBetweenPlayback = 0.f;
    std::vector<std::shared_ptr<AudioClip>> recentlyPlayedAudioClips;
    float lastPlaybackTime = 0.f;
};

ENGINE_ENUM_NAMES(AudioManager::AudioType, "Music", "SFX");

} // namespace arcade
