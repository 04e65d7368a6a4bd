/*
 * Finds, decodes and caches sound files by content path. Load answers from the cache or decodes
 * and stores; Reload decodes again and swaps the samples inside the cached clip, so everyone
 * holding that clip gets them. Both go through the same Decode, which checks the path before
 * opening a file and tries the extensions in order.
 */
#include "engine/audio/AudioClipLibrary.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/OggVorbisFile.h"
#include "engine/audio/WavFile.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/World.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// The size test comes first because the subtraction would wrap around for a text shorter than the
// ending.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// ContentPath checks the path's shape for the .json file it would name; the sound file itself may still
// be a link that leads out of content/.
std::string ClipPathProblem(const fs::path& contentDir, const std::string& path, const fs::path& file) {
    // "audio/coin.ogg" is refused here, since the lookup would append an extension and search for
    // "audio/coin.ogg.ogg".
    for (const char* extension : AudioClipLibrary::kExtensions)
        if (EndsWith(path, extension))
            return "the content path '" + path + "' has an extension; write it without \"" + extension + "\"";
    if (std::string problem = ContentPath::Problem(contentDir, path); !problem.empty())
        return problem;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(contentDir, error);
    // weakly_canonical follows links in the part of the path that exists and accepts a missing
    // rest, so an absent file is not a problem at this point.
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error)
        return "the content path '" + path + "' cannot be resolved";
    // With root /game/content, a file resolving to /game/other/coin.ogg gives "../other/coin.ogg",
    // whose first element is "..", and is refused.
    const fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return "the content path '" + path + "' leaves the content directory";
    return {};
}

} // namespace

std::string AudioClipLibrary::FileNames(const std::string& path) {
    return path + kExtensions[0] + " or " + kExtensions[1];
}

std::shared_ptr<const AudioSamples>
AudioClipLibrary::Decode(const fs::path& contentDir, const std::string& path, const std::string& extension) {
    const fs::path file = contentDir / (path + extension);
    const std::string fileName = path + extension;
    if (std::string problem = ClipPathProblem(contentDir, path, file); !problem.empty())
        throw ContentError(fileName, "", "", problem);
    std::error_code error;
    // A missing file or a directory gives nullptr rather than an error, which lets the caller try
    // the next extension.
    if (!fs::is_regular_file(file, error))
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(fileName, "", "", "the file cannot be read");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return std::make_shared<const AudioSamples>(extension == ".ogg" ? OggVorbisFile::Decode(bytes)
                                                                        : WavFile::Decode(bytes));
    } catch (const OggVorbisFormatError& e) {
        throw ContentError(fileName, "", "", std::string("bad Ogg Vorbis file: ") + e.what());
    } catch (const WavFormatError& e) {
        throw ContentError(fileName, "", "", std::string("bad WAV file: ") + e.what());
    }
}

std::shared_ptr<const AudioSamples> AudioClipLibrary::Decode(const World& world, const std::string& path) {
    // The folder is looked up anew for each extension. An .ogg that exists but cannot be decoded
    // throws, so the .wav beside it is not tried.
    for (const char* extension : kExtensions)
        if (auto samples = Decode(world.ContentDirOf(path, extension), path, extension))
            return samples;
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClipLibrary::Load(const World& world, const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    std::shared_ptr<const AudioSamples> samples = Decode(world, path);
    // Misses are not cached, so a file added later is found by the next Load.
    if (!samples)
        return nullptr;
    auto clip = std::make_shared<AudioClip>(path, std::move(samples));
    clips_.emplace(path, clip);
    return clip;
}

bool AudioClipLibrary::Reload(const World& world, const std::string& path) {
    const auto it = clips_.find(path);
    if (it == clips_.end())
        return false;
    // Decoding finishes before the clip is touched; if it throws, the old samples stay in place.
    std::shared_ptr<const AudioSamples> samples = Decode(world, path);
    if (!samples)
        throw ContentError(FileNames(path), "", "", "the file is gone; the clip keeps its sound");
    it->second->ReplaceSamples(std::move(samples));
    return true;
}

} // namespace engine
