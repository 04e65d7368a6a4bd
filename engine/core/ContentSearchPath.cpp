/*
 * Finds the folders that content is read from, starting at the place of the running executable.
 * ExecutableDir supplies that place, Candidates derives the paths to try, and Resolve takes the
 * first existing one for each folder name or throws. Parse stands apart: it splits a list of
 * folders without checking that they exist.
 */
#include "engine/core/ContentSearchPath.h"

#include "engine/core/Errors.h"

namespace engine {

namespace fs = std::filesystem;

const std::vector<std::string>& ContentSearchPath::DefaultFolders() {
    static const std::vector<std::string> folders{"content", kFrameworkFolder};
    return folders;
}

std::vector<fs::path> ContentSearchPath::Candidates(const std::string& folder,
                                                    const fs::path& executableDir) {
    // From "/opt/bin" the second place is under "/opt/share". A trailing slash would make
    // parent_path drop just the slash and leave "/opt/bin".
    return {executableDir / folder, executableDir.parent_path() / "share" / kShareFolder / folder};
}

fs::path ContentSearchPath::Find(const std::string& folder, const fs::path& executableDir) {
    for (const fs::path& candidate : Candidates(folder, executableDir)) {
        // With an error code, a place that is missing or cannot be examined counts as not found
        // instead of throwing.
        std::error_code error;
        if (fs::is_directory(candidate, error))
            return candidate;
    }
    return {};
}

std::vector<fs::path> ContentSearchPath::Resolve(const std::vector<std::string>& folders,
                                                 const fs::path& executableDir) {
    std::vector<fs::path> dirs;
    for (const std::string& folder : folders) {
        dirs.push_back(Find(folder, executableDir));
        if (dirs.back().empty()) {
            std::string places;
            for (const fs::path& candidate : Candidates(folder, executableDir))
                places += (places.empty() ? "" : " or ") + candidate.string();
            throw EngineError("the content folder '" + folder + "' is not at " + places +
                              " (give the content folders with --content-dir)");
        }
    }
    return dirs;
}

fs::path ContentSearchPath::ExecutableDir() {
#ifdef __EMSCRIPTEN__
    // The page's content is packed at the root of its file system.
    return "/";
#else
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    // An empty result makes the candidates relative, so they are then looked for from the working
    // directory.
    return error ? fs::path() : executable.parent_path();
#endif
}

std::vector<fs::path> ContentSearchPath::Parse(const std::string& list) {
    std::vector<fs::path> dirs;
    size_t start = 0;
    // For "a::b" the parts start at 0, 2 and 3: "a" is kept, the empty one skipped, "b" kept, and
    // start becomes 5, past the size of 4, which ends the loop.
    while (start <= list.size()) {
        size_t end = list.find(':', start);
        if (end == std::string::npos)
            end = list.size();
        if (end > start)
            dirs.emplace_back(list.substr(start, end - start));
        start = end + 1;
    }
    return dirs;
}

} // namespace engine
