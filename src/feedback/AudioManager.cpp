#include "src/feedback/AudioManager.h"

#include "engine/core/Fields.h"
#include "engine/core/KeyValueStore.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "src/feedback/AudioPack.h"

#include <algorithm>

namespace arcade {

ENGINE_COMPONENT(AudioManager);

namespace {
constexpr const char* kMusicMutedKey = "MusicMuted";
constexpr const char* kSFXMutedKey = "SFXMuted";

bool IsChannel(AudioManager::AudioType audioType) {
    return audioType == AudioManager::AudioType::Music || audioType == AudioManager::AudioType::SFX;
}
} // namespace

void AudioManager::Reflect(Fields& f) {
    f("MusicAudioSource", musicAudioSource).Alias("musicAudioSource");
    f("SfxAudioSource", sfxAudioSource).Alias("sfxAudioSource");
    f("AllAudioMinTimeBetweenPlayback", allAudioMinTimeBetweenPlayback)
        .Alias("allAudioMinTimeBetweenPlayback");
    f("OneAudioMinTimeBetweenPlayback", oneAudioMinTimeBetweenPlayback)
        .Alias("oneAudioMinTimeBetweenPlayback");
}

void AudioManager::Operations(OperationTable<AudioManager>& table) {
    table.Add("MuteMusic", &AudioManager::MuteMusic);
    table.Add("UnMuteMusic", &AudioManager::UnMuteMusic);
    table.Add("MuteSFX", &AudioManager::MuteSFX);
    table.Add("UnMuteSFX", &AudioManager::UnMuteSFX);
    table.Add("Mute", &AudioManager::Mute);
    table.Add("UnMute", &AudioManager::UnMute);
    table.Add("ToggleMute", &AudioManager::ToggleMute);
}

void AudioManager::OnCreate() {
    ComponentSingleton::OnCreate();
    // Going through Mute/UnMute rewrites both keys on every start, whatever they held.
    const KeyValueStore& store = World::Current().Store();
    if (store.GetInt(kMusicMutedKey, 0) == 1)
        Mute(AudioType::Music);
    else
        UnMute(AudioType::Music);
    if (store.GetInt(kSFXMutedKey, 0) == 1)
        Mute(AudioType::SFX);
    else
        UnMute(AudioType::SFX);
}

void AudioManager::OnDisable() {
    // Disabling ends the routines that would have taken these clips off the list again; left there,
    // they could never play again.
    recentlyPlayedAudioClips.clear();
}

void AudioManager::SetMusicMuted(bool value) {
    musicMuted = value;
    World::Current().Store().SetInt(kMusicMutedKey, value ? 1 : 0);
}

void AudioManager::SetSFXMuted(bool value) {
    sfxMuted = value;
    World::Current().Store().SetInt(kSFXMutedKey, value ? 1 : 0);
}

void AudioManager::Mute(AudioType audioType) {
    SetChannelMuted(audioType, true);
}

void AudioManager::UnMute(AudioType audioType) {
    SetChannelMuted(audioType, false);
}

void AudioManager::SetChannelMuted(AudioType audioType, bool muted) {
    // The switch is stored first, then handed to the channel's source.
    if (audioType == AudioType::SFX) {
        SetSFXMuted(muted);
        sfxAudioSource->SetMute(sfxMuted);
    } else if (audioType == AudioType::Music) {
        SetMusicMuted(muted);
        musicAudioSource->SetMute(musicMuted);
    }
}

void AudioManager::ToggleMute(AudioType audioType) {
    if (!IsChannel(audioType))
        return;
    const bool muted = audioType == AudioType::SFX ? sfxMuted : musicMuted;
    if (muted)
        UnMute(audioType);
    else
        Mute(audioType);
}

void AudioManager::PlayOneShot(const std::shared_ptr<AudioClip>& audioClip, AudioType audioType,
                               float volumeScale) {
    // Checked first so that a request for no channel cannot hold back the real ones.
    if (!IsChannel(audioType))
        return;
    const float now = Time::realtimeSinceStartup();
    if (now - lastPlaybackTime < allAudioMinTimeBetweenPlayback)
        return;
    if (std::find(recentlyPlayedAudioClips.begin(), recentlyPlayedAudioClips.end(), audioClip) !=
        recentlyPlayedAudioClips.end())
        return;
    lastPlaybackTime = now;
    AudioSource& source = audioType == AudioType::SFX ? *sfxAudioSource : *musicAudioSource;
    source.PlayOneShot(audioClip, volumeScale);
    StartRoutine(RestrictPlayback(audioClip, oneAudioMinTimeBetweenPlayback));
}

void AudioManager::PlayOneShot(const std::shared_ptr<AudioClip>& audioClip, AudioType audioType) {
    if (!IsChannel(audioType))
        return;
    const AudioSource& source = audioType == AudioType::SFX ? *sfxAudioSource : *musicAudioSource;
    PlayOneShot(audioClip, audioType, source.Volume());
}

void AudioManager::PlayAudioPack(std::shared_ptr<AudioPack> audioPack, AudioType audioType) {
    if (!audioPack || !IsChannel(audioType))
        return;
    StartRoutine(PlayAudioPackProcess(std::move(audioPack), audioType));
}

Routine AudioManager::RestrictPlayback(std::shared_ptr<AudioClip> audioClip, float time) {
    recentlyPlayedAudioClips.push_back(audioClip);
    co_await WaitForSecondsRealtime{time};
    // One occurrence only: another routine still holds the clip back for its own interval.
    const auto it = std::find(recentlyPlayedAudioClips.begin(), recentlyPlayedAudioClips.end(), audioClip);
    if (it != recentlyPlayedAudioClips.end())
        recentlyPlayedAudioClips.erase(it);
}

Routine AudioManager::PlayAudioPackProcess(std::shared_ptr<AudioPack> audioPack, AudioType audioType) {
    for (;;) {
        // The cursor moves before the play, so a freshly loaded pack starts on its second clip.
        if (std::shared_ptr<AudioClip> clip = audioPack->Next(true))
            PlayOneShot(clip, audioType);
        // A pack without clips still waits its second, rather than spinning once per frame.
        const std::shared_ptr<AudioClip> selected = audioPack->SelectedAudioClip();
        co_await WaitForSecondsRealtime{(selected ? selected->Length() : 0.f) + 1.f};
    }
}

} // namespace arcade
