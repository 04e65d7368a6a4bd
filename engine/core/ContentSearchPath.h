#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// Where a program's content folders are: each folder a game names is looked for next to the
// executable (a build tree, or a game unpacked as one folder), then under the install prefix the
// executable sits in (<prefix>/bin/game reads <prefix>/share/volley/<folder>). Nothing is fixed
// when the program is built, so a moved or installed program still finds its content.
class ContentSearchPath {
public:
    // The folders a program searches when it names none: the game's own, then the framework's.
    static const std::vector<std::string>& DefaultFolders();
    static constexpr const char* kFrameworkFolder = "framework-content";
    // The folder under <prefix>/share that holds installed content folders.
    static constexpr const char* kShareFolder = "volley";

    // Each of `folders`, as found from `executableDir`, in the same order; a folder found nowhere
    // throws EngineError naming it and the places looked in.
    static std::vector<std::filesystem::path> Resolve(const std::vector<std::string>& folders,
                                                      const std::filesystem::path& executableDir);
    // The first of the places `folder` is looked for that is a folder; empty when none is.
    static std::filesystem::path Find(const std::string& folder, const std::filesystem::path& executableDir);
    // The places `folder` is looked for, first first.
    static std::vector<std::filesystem::path> Candidates(const std::string& folder,
                                                         const std::filesystem::path& executableDir);
    // The folder of the running executable; empty when the system does not say.
    static std::filesystem::path ExecutableDir();
    // A list of folders as an environment variable holds it: separated by ':', empty parts skipped.
    static std::vector<std::filesystem::path> Parse(const std::string& list);
};

} // namespace engine
