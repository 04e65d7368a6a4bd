/*
 * Loads content files saved while the game runs into the World again. Watch creates the watcher,
 * without which OnFrameBegin returns at once. Polled changes wait in pending_, keyed by file,
 * until they are due and pass through TryReload, which ReloadFile also uses for a single immediate
 * attempt. TryReload hands a failure back as an outcome and a text; its callers count it, log it
 * or try again.
 */
#include "engine/devtools/ContentReloader.h"

#include "engine/audio/AudioClipLibrary.h"
#include "engine/core/Assets.h"
#include "engine/core/ContentPath.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

#include <exception>

namespace engine {
namespace {

// The size test has to come first: the subtraction is unsigned, so a text shorter than the suffix
// would wrap around and make compare throw.
bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string WithoutSuffix(const std::string& text, const std::string& suffix) {
    return text.substr(0, text.size() - suffix.size());
}

} // namespace

bool ContentReloader::Watch(World& world) {
    if (!ContentWatcher::Supported()) {
        Log::Warning("Content changes cannot be watched on this platform.");
        return false;
    }
    watcher_ = std::make_unique<ContentWatcher>(world.ContentDirs());
    if (!watcher_->Watching())
        return false;
    Log::Info("Watching " + std::to_string(watcher_->WatchedFolders()) +
              " content folders: saved changes load at once; " + kReloadSceneKey + " loads the scene again.");
    return true;
}

ContentReloader::Outcome ContentReloader::TryReload(World& world, size_t folder, const std::string& file,
                                                    std::string& error) {
    const std::vector<std::filesystem::path>& dirs = world.ContentDirs();
    if (folder >= dirs.size())
        return Outcome::NotLoaded;
    try {
        for (const char* extension : AudioClipLibrary::kExtensions) {
            if (!EndsWith(file, extension))
                continue;
            const std::string path = WithoutSuffix(file, extension);
            // A file the game's own folder has too is not the one loaded.
            if (world.ContentDirOf(path, extension) != dirs[folder])
                return Outcome::NotLoaded;
            // FindService rather than Service, so a changed sound file does not create the
            // library. Without one there is no clip to replace, and the outcome is NotLoaded.
            AudioClipLibrary* clips = world.FindService<AudioClipLibrary>();
            return clips && clips->Reload(world, path) ? Outcome::Reloaded : Outcome::NotLoaded;
        }
        const std::string path = WithoutSuffix(file, ContentPath::kExtension);
        if (path == Settings::kPath) {
            Log::Warning(file +
                         " changed: the project settings load when the game starts; restart to use them.");
            return Outcome::NotLoaded;
        }
        if (world.ContentDirOf(path) != dirs[folder])
            return Outcome::NotLoaded;
        const std::vector<std::string> reloaded = Assets::Of(world).Reload(path);
        if (reloaded.empty())
            return Outcome::NotLoaded;
        std::string line = "Reloaded " + reloaded.front();
        // Three names a, b, c give "Reloaded a and what nests it: b, c".
        for (size_t i = 1; i < reloaded.size(); ++i)
            line += (i == 1 ? " and what nests it: " : ", ") + reloaded[i];
        Log::Info(line);
        return Outcome::Reloaded;
    } catch (const ContentError& e) {
        error = e.what();
    } catch (const std::exception& e) {
        // Other exceptions get the file name put in front, while a ContentError's text is used as
        // it is.
        error = file + ": " + e.what();
    }
    return Outcome::Failed;
}

// Tries once, without the settling and retries of OnFrameBegin, so a file still being written
// counts as an error here.
bool ContentReloader::ReloadFile(World& world, size_t folder, const std::string& file) {
    std::string error;
    switch (TryReload(world, folder, file, error)) {
    case Outcome::Reloaded:
        ++reloads_;
        return true;
    case Outcome::NotLoaded:
        return false;
    case Outcome::Failed:
        ++errors_;
        Log::Error(error + " (the old content stays)");
        return false;
    }
    return false;
}

bool ContentReloader::ReloadScene(World& world) {
    const std::string path = world.ActiveScene().Path();
    if (path.empty()) {
        Log::Warning("The active scene was not loaded from a file: there is nothing to load again.");
        return false;
    }
    try {
        world.LoadScene(path);
    } catch (const ContentError& e) {
        ++errors_;
        Log::Error(std::string(e.what()) + " (the scene stays as it was)");
        return false;
    }
    ++reloads_;
    Log::Info("Loaded " + path + " again");
    return true;
}

void ContentReloader::OnFrameBegin(World& world) {
    if (!watcher_)
        return;
    const double now = world.GetTime().realtime;
    for (const ContentWatcher::Change& change : watcher_->Poll()) {
        // Several writes to one file share one entry, and each new write moves both times forward,
        // so a burst ends in one reload.
        PendingFile& pending = pending_[change.file];
        pending.folder = change.folder;
        // A closed or renamed file is whole now; other writes may go on.
        pending.due = change.complete ? now : now + kSettleSeconds;
        // With now at 10.0, a complete change is due at 10.0 and gives up at 10.5; an unfinished
        // one is due at 10.05 and gives up at 10.55.
        pending.giveUp = pending.due + kGiveUpSeconds;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        PendingFile& pending = it->second;
        if (now < pending.due) {
            ++it;
            continue;
        }
        std::string error;
        const Outcome outcome = TryReload(world, pending.folder, it->first, error);
        // Failures before giveUp stay silent and keep the entry. One due at 10.0 that keeps
        // failing is tried about every 0.1 s, and the first failure at or after 10.5 is logged.
        if (outcome == Outcome::Failed && now < pending.giveUp) {
            pending.due = now + kRetrySeconds; // perhaps still being written
            ++it;
            continue;
        }
        if (outcome == Outcome::Reloaded)
            ++reloads_;
        if (outcome == Outcome::Failed) {
            ++errors_;
            Log::Error(error + " (the old content stays)");
        }
        // Reached by reloaded, not loaded and finally failed files alike; erase returns the next
        // entry, which keeps the loop's iterator valid.
        it = pending_.erase(it);
    }
    // Comes after the files, so the scene is loaded again with the content reloaded earlier in
    // this frame.
    if (world.GetInput().GetKeyDown(kReloadSceneKey))
        ReloadScene(world);
}

} // namespace engine
