#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

#include <memory>
#include <vector>

namespace engine {

class AudioClip;
class AudioSystem;

// Plays clips: one main clip (Play, Stop, Loop) and any number of one-shots layered over it. Volume
// and Mute apply to everything the source plays, at once and to what is already playing; a muted
// source keeps playing silently, so unmuting resumes a song where it has got to. Sound runs on
// unscaled time: slow motion and pause leave it alone. A source that is disabled stops.
class AudioSource : public Component {
public:
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Changing the clip stops the main clip.
    void SetClip(std::shared_ptr<AudioClip> clip);

    float Volume() const { return volume_; }
    // Clamped to [0, 1].
    void SetVolume(float volume);
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // Turning looping off while the clip plays lets the current pass finish.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Play the clip when the source becomes enabled.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Starts the clip from its beginning, restarting it if it plays; one-shots go on.
    void Play();
    // Stops the main clip and every one-shot.
    void Stop();
    // Plays `clip` once at Volume × volumeScale on top of whatever the source plays.
    void PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volumeScale = 1.f);
    // The main clip or a one-shot is still sounding.
    bool IsPlaying() const { return !voices_.empty(); }
    // The main clip alone.
    bool IsPlayingClip() const;
    size_t PlayingOneShots() const;

    void OnEnable() override;
    void OnDisable() override;
    void Reflect(Fields& fields) override;

private:
    friend class AudioSystem;

    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<AudioClip> clip; // keeps the clip alive while it plays
        float scale = 1.f;               // the one-shot's volume scale; 1 for the main clip
        double start = 0.0;              // unscaled seconds
        bool main = false;
    };

    float Gain(const Voice& voice) const;
    void StartVoice(const std::shared_ptr<AudioClip>& clip, float scale, bool main);
    void StopMain();
    void PushGains();
    // Called each frame: drops the voices that have played to their end, and applies field values an
    // inspector or a content reload wrote directly.
    void Advance(double now);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = true;

    std::vector<Voice> voices_;
    float pushedVolume_ = 1.f;
    bool pushedMute_ = false;
    bool pushedLoop_ = false;
};

} // namespace engine
