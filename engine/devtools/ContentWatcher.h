#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Tells which content files changed on disk under a set of content folders (each with every folder
// below it, those made later included), without blocking: one read of the kernel's queue per poll,
// nothing else while nothing changes. Only content files count (.json, .ogg and .wav); editors' hidden,
// backup and temporary files (".x.json.swp", "x.json~", "x.json.tmp") do not.
// Editors save by writing a new file and renaming it over the old one, or by truncating the file and
// writing it again: a rename or a closed write is a complete file, any other write may be half done.
// Linux only (inotify); elsewhere, and in the browser, nothing is watched.
class ContentWatcher {
public:
    struct Change {
        size_t folder = 0;     // the index of the watched folder it is under
        std::string file;      // its path under that folder, with '/' ("materials/grass.json")
        bool complete = false; // closed after writing, or renamed into place
    };

    static bool Supported();

    // Watches nothing when the platform cannot watch or a folder cannot be read (a warning says which).
    explicit ContentWatcher(std::vector<std::filesystem::path> folders);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    bool Watching() const;
    // Folders watched, the content folders and every folder below them.
    size_t WatchedFolders() const;
    // What changed since the last poll, in the order the system saw it; a file changed several times
    // is reported each time.
    std::vector<Change> Poll();

    // Whether a file name is one of the content files watched.
    static bool IsContentFile(const std::string& name);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
