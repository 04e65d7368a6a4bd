#pragma once

#include <filesystem>
#include <string>

namespace engine {

// A content file is addressed by its path under content/ without the extension: "skins/sunset" is
// content/skins/sunset.json. No path may leave content/: not an absolute one, not one with "..", and
// not one that goes through a symbolic link pointing outside.
class ContentPath {
public:
    // Empty when `path` is a valid content path under `contentDir`, otherwise what is wrong with it.
    static std::string Problem(const std::filesystem::path& contentDir, const std::string& path);
    // The file of a valid path; throws ContentError naming the path when it is not valid. A path typed
    // with its extension ("scenes/levels.json", as on a command line) names the same file; Problem
    // still refuses it, so assets keep one name each.
    static std::filesystem::path File(const std::filesystem::path& contentDir, const std::string& path);
    // The path without a trailing ".json".
    static std::string WithoutExtension(const std::string& path);

    static constexpr const char* kExtension = ".json";
};

} // namespace engine
