/*
 * Reports changed content files through Linux inotify. The constructor watches the given folders
 * and their subfolders one by one, because an inotify watch does not cover what lies deeper. Poll
 * drains the queued events without blocking and turns them into changes that hold a folder index
 * and a path relative to it. Both rely on the map from watch descriptor to folder: Add fills it,
 * and Poll looks events up in it and erases watches that have ended. If inotify cannot be opened,
 * fd stays negative and Poll returns nothing.
 */
#include "engine/devtools/ContentWatcher.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>
#include <unordered_map>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr uint32_t kFolderEvents =
    IN_CLOSE_WRITE | IN_MOVED_TO | IN_MODIFY | IN_CREATE | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
} // namespace

struct ContentWatcher::Impl {
    struct Watched {
        size_t folder = 0;
        std::string relative; // "" for the content folder itself, else "materials/world/"
    };

    int fd = -1;
    std::vector<fs::path> folders;
    std::unordered_map<int, Watched> watches;

    ~Impl() {
        if (fd >= 0)
            close(fd);
    }

    void Add(size_t folder, const fs::path& dir, const std::string& relative) {
        // inotify returns the same descriptor for a folder that is already watched, whatever path
        // led to it; the emplace below relies on this to stop at loops.
        const int wd = inotify_add_watch(fd, dir.c_str(), kFolderEvents);
        if (wd < 0) {
            Log::Warning("Content changes in " + dir.string() + " are not seen: " + std::strerror(errno));
            return;
        }
        // The same folder again, through a link (one to a folder above makes a loop): it keeps the
        // first path it was found under, and its folders are watched already.
        if (!watches.emplace(wd, Watched{folder, relative}).second)
            return;
        // The watch is in place before the listing starts, so a subfolder made meanwhile shows up
        // in the listing or as an event. Errors end the listing of this folder instead of
        // throwing.
        std::error_code error;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->path().filename().string().starts_with("."))
                Add(folder, it->path(), relative + it->path().filename().string() + "/");
    }
};

bool ContentWatcher::Supported() {
    return true;
}

ContentWatcher::ContentWatcher(std::vector<fs::path> folders) : impl_(std::make_unique<Impl>()) {
    impl_->folders = std::move(folders);
    impl_->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (impl_->fd < 0) {
        Log::Warning(std::string("Content changes are not watched: ") + std::strerror(errno));
        return;
    }
    for (size_t i = 0; i < impl_->folders.size(); ++i)
        impl_->Add(i, impl_->folders[i], "");
}

ContentWatcher::~ContentWatcher() = default;

bool ContentWatcher::Watching() const {
    return impl_->fd >= 0 && !impl_->watches.empty();
}

size_t ContentWatcher::WatchedFolders() const {
    return impl_->watches.size();
}

std::vector<ContentWatcher::Change> ContentWatcher::Poll() {
    std::vector<Change> changes;
    if (impl_->fd < 0)
        return changes;
    // Aligned because events are read in place through a cast. A read returns whole events only,
    // so none is split between two rounds.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t length = read(impl_->fd, buffer, sizeof buffer);
        if (length <= 0)
            break; // EAGAIN: nothing more queued
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Advances before the checks, since each `continue` below would otherwise meet the
            // same event again. `len` covers the name with its padding, and is 0 without a name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            // Tested before the lookup: an overflow event carries descriptor -1, which matches no
            // watch, and would be dropped without the warning.
            if (event->mask & IN_Q_OVERFLOW) {
                Log::Warning("Too many content changes at once: some were missed; save the file again");
                continue;
            }
            const auto watched = impl_->watches.find(event->wd);
            if (watched == impl_->watches.end())
                continue;
            // The kernel sends this once a watch is gone, for example after its folder was
            // deleted.
            if (event->mask & IN_IGNORED) {
                impl_->watches.erase(watched);
                continue;
            }
            // An event without a name concerns the watched folder itself, not a file in it.
            if (event->len == 0)
                continue;
            const Impl::Watched where = watched->second; // Add below may rehash the map
            const std::string name = event->name;
            if (event->mask & IN_ISDIR) {
                // A folder made (or moved in) later is watched too.
                if ((event->mask & (IN_CREATE | IN_MOVED_TO)) && !name.starts_with("."))
                    impl_->Add(where.folder, impl_->folders[where.folder] / (where.relative + name),
                               where.relative + name + "/");
                continue;
            }
            if (!IsContentFile(name))
                continue;
            // The last value is true once a writer has closed the file or it was moved in whole,
            // and false for a creation or a partial write. One save can therefore yield several
            // changes for the same path.
            changes.push_back(
                {where.folder, where.relative + name, (event->mask & (IN_CLOSE_WRITE | IN_MOVED_TO)) != 0});
        }
    }
    return changes;
}

} // namespace engine
