#include "engine/devtools/ContentWatcher.h"

namespace engine {

// The browser's files are packed into the page: nothing on disk can change under a running game.
struct ContentWatcher::Impl {};

bool ContentWatcher::Supported() {
    return false;
}

ContentWatcher::ContentWatcher(std::vector<std::filesystem::path>) : impl_(std::make_unique<Impl>()) {}

ContentWatcher::~ContentWatcher() = default;

bool ContentWatcher::Watching() const {
    return false;
}

size_t ContentWatcher::WatchedFolders() const {
    return 0;
}

std::vector<ContentWatcher::Change> ContentWatcher::Poll() {
    return {};
}

} // namespace engine
