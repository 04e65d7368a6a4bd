#pragma once

#include "engine/audio/AudioSamples.h"
#include "engine/core/Asset.h"
#include "engine/core/FieldCodec.h"

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace engine {

class ContentReader;
class CloneMap;

// A sound: an Ogg Vorbis or WAV file under content/, addressed like every content file by its path
// without the extension ("audio/coin" is content/audio/coin.ogg, or coin.wav when there is no .ogg). Each
// path is decoded once per World and shared. Content refers to a clip as {"asset": "audio/coin"}.
class AudioClip : public Asset {
public:
    // The clip at `path`, loaded on first use in the current World; nullptr when there is no such file.
    // A path that leaves content/ or a file that cannot be decoded throws ContentError naming it.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    // A clip made at run time from samples (tests, generated sounds); it has no content path.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, AudioSamples samples);
    // Path() is its content path ("audio/coin"); empty for clips made at run time.

    std::string DescribeForLog() const override;

    // Seconds.
    float Length() const { return static_cast<float>(samples_->Seconds()); }
    int Frequency() const { return samples_->frequency; }
    int Channels() const { return samples_->channels; }
    size_t Frames() const { return samples_->Frames(); }
    const std::shared_ptr<const AudioSamples>& Samples() const { return samples_; }

    AudioClip(std::string clipPath, std::shared_ptr<const AudioSamples> samples);

private:
    friend class AudioClipLibrary;
    // Sources hold the samples they play, so one playing keeps the old ones to its end.
    void ReplaceSamples(std::shared_ptr<const AudioSamples> samples) { samples_ = std::move(samples); }

    std::shared_ptr<const AudioSamples> samples_;
};

// A clip field in content: {"asset": "audio/coin"} or null. Clips are sound files, not JSON assets, so
// they load through AudioClip::Load instead of the JSON asset path.
template <> struct FieldCodec<std::shared_ptr<AudioClip>> {
    static constexpr FieldKind Kind() { return FieldKind::Reference; }
    static void Load(std::shared_ptr<AudioClip>& field, const nlohmann::json& value, ContentReader& reader);
    static void Save(const std::shared_ptr<AudioClip>& field, nlohmann::json& out);
    static void Copy(const std::shared_ptr<AudioClip>& from, std::shared_ptr<AudioClip>& to,
                     const CloneMap&) {
        to = from;
    }
};

} // namespace engine
