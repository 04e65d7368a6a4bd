#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"
#include "src/ArcadeNamespace.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace arcade {

// A playlist: clips with a cursor that walks them one step at a time. The cursor is reflected so that
// an inspector shows where a playlist stands, but whatever a file or an earlier run left in it, every
// load starts it on the first clip.
class AudioPack : public Asset {
public:
    const std::shared_ptr<AudioClip>& DefaultAudioClip() const { return defaultAudioClip; }
    const std::vector<std::shared_ptr<AudioClip>>& Clips() const { return audioClips; }

    // nullptr for a pack without clips.
    std::shared_ptr<AudioClip> SelectedAudioClip() const;
    // Moves the cursor one clip on (back), wrapping around with `loop` and stopping at the ends
    // without, and returns the clip it lands on. A pack without clips gives nullptr.
    std::shared_ptr<AudioClip> Next(bool loop);
    std::shared_ptr<AudioClip> Previous(bool loop);
    // Any clip with the same chance; the cursor stays where it is. nullptr for a pack without clips.
    std::shared_ptr<AudioClip> GetRandom() const;
    void Reset() { selectedAudioClipIndex = 0; }

    void OnEnable() override { Reset(); }
    void Reflect(Fields& f) override;

private:
    std::shared_ptr<AudioClip> Step(int step, bool loop);

    std::shared_ptr<AudioClip> defaultAudioClip;
    std::vector<std::shared_ptr<AudioClip>> audioClips;
    int32_t selectedAudioClipIndex = 0;
};

} // namespace arcade
