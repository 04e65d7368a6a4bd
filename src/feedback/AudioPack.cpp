#include "src/feedback/AudioPack.h"

#include "engine/core/Fields.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace arcade {

ENGINE_ASSET(AudioPack);

void AudioPack::Reflect(Fields& f) {
    f("DefaultAudioClip", defaultAudioClip).Alias("defaultAudioClip");
    f("AudioClips", audioClips).Alias("audioClips");
    f("SelectedAudioClipIndex", selectedAudioClipIndex).Alias("selectedAudioClipIndex");
}

std::shared_ptr<AudioClip> AudioPack::SelectedAudioClip() const {
    if (selectedAudioClipIndex < 0 || static_cast<size_t>(selectedAudioClipIndex) >= audioClips.size())
        return nullptr;
    return audioClips[static_cast<size_t>(selectedAudioClipIndex)];
}

std::shared_ptr<AudioClip> AudioPack::Next(bool loop) {
    return Step(1, loop);
}

std::shared_ptr<AudioClip> AudioPack::Previous(bool loop) {
    return Step(-1, loop);
}

std::shared_ptr<AudioClip> AudioPack::Step(int step, bool loop) {
    // Without clips there is no range to wrap or clamp into; the remainder by zero would be undefined.
    if (audioClips.empty())
        return nullptr;
    const int64_t count = static_cast<int64_t>(audioClips.size());
    // Wide enough that a cursor at either end of int32 cannot overflow on the way.
    const int64_t moved = static_cast<int64_t>(selectedAudioClipIndex) + step;
    const int64_t index = loop ? ((moved % count) + count) % count : std::clamp<int64_t>(moved, 0, count - 1);
    selectedAudioClipIndex = static_cast<int32_t>(index);
    return audioClips[static_cast<size_t>(index)];
}

std::shared_ptr<AudioClip> AudioPack::GetRandom() const {
    if (audioClips.empty())
        return nullptr;
    // The upper bound is exclusive, so every index up to the last one can come up.
    const int index = Random::Range(0, static_cast<int>(audioClips.size()));
    return audioClips[static_cast<size_t>(index)];
}

} // namespace arcade
