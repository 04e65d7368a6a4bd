/*
 * Turns the name of a content file into its file path and refuses names that lead outside the
 * content directory. File strips one extension, has Problem judge the bare name, then throws a
 * ContentError with the message or appends the extension again. Problem checks the text before it
 * asks the disk, since a well-formed name can still pass through a symbolic link.
 */
#include "engine/core/ContentPath.h"

#include "engine/core/Errors.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string ContentPath::Problem(const fs::path& contentDir, const std::string& path) {
    if (path.empty())
        return "the content path is empty";
    if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos)
        return "the content path '" + path + "' has characters a content path cannot have";
    if (path.front() == '/' || fs::path(path).has_root_name() || fs::path(path).is_absolute())
        return "the content path '" + path + "' is absolute; content paths are relative to content/";
    if (path.size() >= 5 && path.compare(path.size() - 5, 5, kExtension) == 0)
        return "the content path '" + path + "' has an extension; write it without \".json\"";
    size_t start = 0;
    for (;;) {
        const size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // An empty segment covers "a//b" and also "a/", whose last segment starts past the slash.
        if (segment.empty() || segment == "." || segment == "..")
            return "the content path '" + path +
                   "' leaves the content directory or has an empty or relative segment";
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    // Symbolic links are followed for the part of the path that exists.
    std::error_code error;
    // The root is resolved as well; otherwise a content directory reached through a link would not
    // be a prefix of its own resolved files.
    const fs::path root = fs::weakly_canonical(contentDir, error);
    if (error)
        return "the content directory '" + contentDir.string() + "' cannot be read";
    const fs::path file = fs::weakly_canonical(contentDir / (path + kExtension), error);
    if (error)
        return "the content path '" + path + "' cannot be resolved";
    // With root /c, /c/a/b.json gives a/b.json and /d/b.json gives ../d/b.json, whose first
    // element is tested below.
    const fs::path relative = file.lexically_relative(root);
    if (relative.empty() || *relative.begin() == ".." || relative.is_absolute())
        return "the content path '" + path + "' leaves the content directory";
    return {};
}

std::string ContentPath::WithoutExtension(const std::string& path) {
    const std::string extension = kExtension;
    // Strictly longer, so a bare ".json" stays as it is and Problem refuses it.
    if (path.size() > extension.size() &&
        path.compare(path.size() - extension.size(), extension.size(), extension) == 0)
        return path.substr(0, path.size() - extension.size());
    return path;
}

fs::path ContentPath::File(const fs::path& contentDir, const std::string& path) {
    const std::string bare = WithoutExtension(path);
    if (std::string problem = Problem(contentDir, bare); !problem.empty())
        throw ContentError(path, "", "", problem);
    return contentDir / (bare + kExtension);
}

} // namespace engine
