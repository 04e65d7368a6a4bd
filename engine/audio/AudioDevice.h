#pragma once

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSamples.h"

#include <memory>
#include <string>

namespace engine {

// What the game asks the sound output to do. Every call comes from the game thread; a device that
// mixes elsewhere hands the calls over safely. A voice is one playing of one clip: the main clip of a
// source or one of its one-shots.
struct AudioVoiceStart {
    VoiceId voice = 0;
    std::shared_ptr<const AudioSamples> samples;
    std::string clip;   // the clip's path or name, for records and logs
    std::string source; // the name of the object of the source that plays it
    float gain = 1.f;   // the source's volume × the one-shot's scale, 0 while muted
    bool loop = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    virtual void Play(const AudioVoiceStart& start) = 0;
    virtual void SetGain(VoiceId voice, float gain) = 0;
    virtual void SetLoop(VoiceId voice, bool loop) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void StopAll() = 0;
    // Once per frame on the game thread, with the frame's unscaled seconds: release what has finished.
    virtual void Update(float unscaledDeltaTime) {}
};

} // namespace engine
