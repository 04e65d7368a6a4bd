/*
 * Builds clips around shared samples and translates clip fields to and from content. Clips with a
 * path come from the current World's AudioClipLibrary, which hands out one shared clip per path;
 * clips made from samples bypass it and have an empty path. That empty path is what naming in logs
 * and saving test for.
 */
#include "engine/audio/AudioClip.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/ContentReader.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace engine {

// Null samples become an empty AudioSamples, so Length() and Frames() return 0 instead of
// dereferencing null.
AudioClip::AudioClip(std::string clipPath, std::shared_ptr<const AudioSamples> samples)
    : samples_(samples ? std::move(samples) : std::make_shared<AudioSamples>()) {
    // "audio/coin" gets the name "coin". The name is taken first because SetPath moves clipPath
    // away.
    const size_t slash = clipPath.rfind('/');
    SetName(slash == std::string::npos ? clipPath : clipPath.substr(slash + 1));
    SetPath(std::move(clipPath));
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    World& world = World::Current();
    return world.Service<AudioClipLibrary>().Load(world, path);
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, AudioSamples samples) {
    auto clip =
        std::make_shared<AudioClip>(std::string(), std::make_shared<const AudioSamples>(std::move(samples)));
    // The constructor derived an empty name from the empty path, so the real one is set here.
    clip->SetName(std::move(name));
    return clip;
}

std::string AudioClip::DescribeForLog() const {
    return "audio clip '" + (Path().empty() ? Name() : Path()) + "'";
}

void FieldCodec<std::shared_ptr<AudioClip>>::Load(std::shared_ptr<AudioClip>& field,
                                                  const nlohmann::json& value, ContentReader& reader) {
    if (value.is_null()) {
        field = nullptr;
        return;
    }
    // The size check refuses an object with any key besides "asset".
    reader.Expect(value.is_object() && value.size() == 1 && value.contains("asset") &&
                      value["asset"].is_string(),
                  value, "an audio clip as {\"asset\": \"audio/name\"} or null");
    const std::string path = value["asset"].get<std::string>();
    World& world = reader.GetWorld();
    std::shared_ptr<AudioClip> clip;
    try {
        clip = world.Service<AudioClipLibrary>().Load(world, path);
    } catch (const ContentError& e) {
        // The library's error goes through the reader, which is the one loading this field.
        reader.Fail(std::string("the audio clip cannot be loaded: ") + e.what());
    }
    if (!clip)
        reader.Fail("there is no audio clip '" + path + "' (" + AudioClipLibrary::FileNames(path) + ")");
    field = std::move(clip);
}

void FieldCodec<std::shared_ptr<AudioClip>>::Save(const std::shared_ptr<AudioClip>& field,
                                                  nlohmann::json& out) {
    if (!field || field->Path().empty())
        out = nullptr; // a clip made at run time has no path to write
    else
        out = {{"asset", field->Path()}};
}

} // namespace engine
