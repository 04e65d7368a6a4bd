#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace engine {

class AudioClip;
struct AudioSamples;

// The clips a World has loaded, each decoded once and kept until the World ends, so that a sound
// played in the middle of a level never waits for the disk.
class AudioClipLibrary {
public:
    // nullptr when the file does not exist; a bad path or a bad file throws ContentError.
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& contentDir, const std::string& path);
    // Decodes the file again into the clip loaded from it: a source that plays the clip next plays the
    // new sound, one playing now finishes the old. False when no clip was loaded from `path`; a bad file
    // throws ContentError and keeps the old sound.
    bool Reload(const std::filesystem::path& contentDir, const std::string& path);
    size_t Count() const { return clips_.size(); }

    static constexpr const char* kExtension = ".wav";

private:
    // nullptr when the file does not exist.
    static std::shared_ptr<const AudioSamples> Decode(const std::filesystem::path& contentDir,
                                                      const std::string& path);

    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

} // namespace engine
