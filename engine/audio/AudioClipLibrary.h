#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
class World;
struct AudioSamples;

// The clips a World has loaded, each decoded once and kept until the World ends, so that a sound
// played in the middle of a level never waits for the disk.
class AudioClipLibrary {
public:
    // The clip at the content path `path` ("audio/coin"): content/audio/coin.ogg (Ogg Vorbis) or, when
    // there is none, content/audio/coin.wav, in the first of the World's content folders that has it.
    // nullptr when there is neither; a bad path or a bad file throws ContentError.
    std::shared_ptr<AudioClip> Load(const World& world, const std::string& path);
    // Decodes the clip's file again (the one Load would pick now) into the clip loaded from it: a source
    // that plays the clip next plays the new sound, one playing now finishes the old. False when no clip
    // was loaded from `path`; a bad file throws ContentError and keeps the old sound.
    bool Reload(const World& world, const std::string& path);
    size_t Count() const { return clips_.size(); }

    // The files a clip may be, in the order they are looked for.
    static constexpr const char* kExtensions[] = {".ogg", ".wav"};
    // For messages: "audio/coin.ogg or .wav".
    static std::string FileNames(const std::string& path);

private:
    // The samples of the clip's first file there is; nullptr when there is none.
    static std::shared_ptr<const AudioSamples> Decode(const World& world, const std::string& path);
    // nullptr when the file does not exist.
    static std::shared_ptr<const AudioSamples> Decode(const std::filesystem::path& contentDir,
                                                      const std::string& path, const std::string& extension);

    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

} // namespace engine
