#include "engine/audio/AudioClipLibrary.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavFile.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"

#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// ContentPath checks the path's shape for the .json file it would name; the WAV file itself may still
// be a link that leads out of content/.
std::string WavPathProblem(const fs::path& contentDir, const std::string& path, const fs::path& file) {
    const std::string extension = AudioClipLibrary::kExtension;
    if (path.size() >= extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return "the content path '" + path + "' has an extension; write it without \".wav\"";
    if (std::string problem = ContentPath::Problem(contentDir, path); !problem.empty())
        return problem;
    std::error_code error;
    const fs::path root = fs::weakly_canonical(contentDir, error);
    const fs::path resolved = fs::weakly_canonical(file, error);
    if (error)
        return "the content path '" + path + "' cannot be resolved";
    const fs::path relative = resolved.lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return "the content path '" + path + "' leaves the content directory";
    return {};
}

} // namespace

std::shared_ptr<const AudioSamples> AudioClipLibrary::Decode(const fs::path& contentDir,
                                                             const std::string& path) {
    const fs::path file = contentDir / (path + kExtension);
    const std::string fileName = path + kExtension;
    if (std::string problem = WavPathProblem(contentDir, path, file); !problem.empty())
        throw ContentError(fileName, "", "", problem);
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return nullptr;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw ContentError(fileName, "", "", "the file cannot be read");
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        return std::make_shared<const AudioSamples>(WavFile::Decode(bytes));
    } catch (const WavFormatError& e) {
        throw ContentError(fileName, "", "", std::string("bad WAV file: ") + e.what());
    }
}

std::shared_ptr<AudioClip> AudioClipLibrary::Load(const fs::path& contentDir, const std::string& path) {
    if (auto it = clips_.find(path); it != clips_.end())
        return it->second;
    std::shared_ptr<const AudioSamples> samples = Decode(contentDir, path);
    if (!samples)
        return nullptr;
    auto clip = std::make_shared<AudioClip>(path, std::move(samples));
    clips_.emplace(path, clip);
    return clip;
}

bool AudioClipLibrary::Reload(const fs::path& contentDir, const std::string& path) {
    const auto it = clips_.find(path);
    if (it == clips_.end())
        return false;
    std::shared_ptr<const AudioSamples> samples = Decode(contentDir, path);
    if (!samples)
        throw ContentError(path + kExtension, "", "", "the file is gone; the clip keeps its sound");
    it->second->ReplaceSamples(std::move(samples));
    return true;
}

} // namespace engine
