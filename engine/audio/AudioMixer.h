#pragma once

#include "engine/audio/AudioSamples.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

using VoiceId = uint64_t;

// Sums the playing voices into an interleaved float buffer at the output's rate, resampling each clip
// linearly. Gain changes and stops ramp over a few milliseconds so that muting or stopping never
// clicks. Not thread-safe: a device that mixes on another thread holds its lock around every call.
// Mix never allocates or frees; voices that ended are released by RemoveFinished on the game thread.
class AudioMixer {
public:
    AudioMixer(int frequency, int channels);

    void Play(VoiceId id, std::shared_ptr<const AudioSamples> samples, float gain, bool loop);
    void SetGain(VoiceId id, float gain);
    void SetLoop(VoiceId id, bool loop);
    // Fades the voice out; it ends when the fade does.
    void Stop(VoiceId id);
    void StopAll();

    // Overwrites `frames` frames of `out` (frames × channels floats).
    void Mix(float* out, int frames);
    // Frees the voices that have ended; returns how many.
    size_t RemoveFinished();

    size_t VoiceCount() const { return voices_.size(); }
    bool IsPlaying(VoiceId id) const;
    int Frequency() const { return frequency_; }
    int Channels() const { return channels_; }

    // Mixed levels above this bend smoothly towards full scale instead of wrapping or clipping hard.
    static constexpr float kSoftClipKnee = 0.8f;
    static constexpr float kRampSeconds = 0.005f;

private:
    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioSamples> samples;
        double position = 0.0; // in source frames
        float gain = 1.f;      // current, ramps towards target
        float target = 1.f;
        bool loop = false;
        bool stopping = false;
        bool finished = false;
    };

    Voice* Find(VoiceId id);
    void MixVoice(Voice& voice, float* out, int frames);

    int frequency_;
    int channels_;
    float rampStep_; // gain change per output frame
    std::vector<Voice> voices_;
};

} // namespace engine
